// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the moves an existing G-code interpreter finds in a file, one a line:
// "MOTION X1 Y1 Z1 X2 Y2 Z2" (G0 travel, G1 drawing), in millimetres.
'use strict';
const Toolpath = require('gcode-toolpath');

const lines = [];
const toolpath = new Toolpath({
    position: { x: 0, y: 0, z: 0 },
    addLine: (modal, v1, v2) => {
        lines.push([modal.motion, v1.x, v1.y, v1.z, v2.x, v2.y, v2.z].join(' '));
    },
    addArcCurve: (modal) => {
        lines.push(modal.motion + ' arc');
    },
});
toolpath.loadFromFile(process.argv[2], (err) => {
    if (err) {
        console.error(String(err));
        process.exit(1);
    }
    process.stdout.write(lines.join('\n') + '\n');
});

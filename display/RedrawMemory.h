// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every redraw of the curve allocates and frees a few megabytes (the recorded picture, the coverage, the
// image). By default the C library hands freed memory at the top of the heap back to the system, so the
// next redraw pays a page fault for every 4 KiB it touches again. Called once at start-up, this keeps that
// memory in the process instead. Does nothing where the C library has no such setting.
void KeepMemoryForRedraws();

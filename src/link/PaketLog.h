#pragma once

#include "link/Paket.h"
#include "platform/BlockList.h"

// The exchange log: received frames in arrival order, read by position, in blocks of 384 KiB.
// A flood's millionth frame is logged at the cost of its first, and a frame a reader holds stays
// where it is while the drain appends behind it.
using PaketLog = BlockList<TPaket, 14>;

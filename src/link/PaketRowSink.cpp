#include "link/PaketRowSink.h"

PaketRowSink::~PaketRowSink() = default;

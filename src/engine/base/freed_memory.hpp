// Giving the pages of freed memory back to the system. The C library keeps freed
// memory for later allocations, and on glibc much of it stays resident for good
// once its heaps are fragmented: a long run of drawn matches (each map's pictures
// made and freed) then looked as if it leaked several megabytes.
#pragma once

namespace engine {

/// Hands the free pages of every heap back to the system (a few milliseconds at
/// most; called after a scene load, when the scene left has just been freed).
/// Does nothing where the C library offers no such call.
void releaseFreedMemory();

}  // namespace engine

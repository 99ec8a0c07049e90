// Resource packages (.qpk): images and sounds named by a 32-bit id over all packages of one
// start-up. Only the indexes are read at start; a resource is read and made into a texture or
// a sound sample on its first request and stays loaded until released. Callers never free
// what they get: they call ReleaseRes when they want the memory back.
#pragma once

#include "win32/Types.h"

class IDirect3DTexture9;
struct FSOUND_SAMPLE;

namespace QuorGameEngine::QuorPak {

// Reads the index of every package in order; the first package (and within it the first
// record) that names an id wins. 1 when all were read, 0 at the first failure (the packages
// read before it stay usable). Called again while indexed, it starts from an empty index.
int InitializeQuorPak(const char** names, DWORD count);
// Size mode 0: scaled by the texture quality, at most 256 a side; other: full size. The mode
// of the first request holds until the resource is released. Null when the id is not listed,
// the resource cannot be loaded (the next request tries again) or it is not a texture.
IDirect3DTexture9* GetTexture(int id, int sizeMode);
// Null when the id is not listed, cannot be loaded, is not a sound or the sound library
// refused the data (such a sound still counts as loaded).
FSOUND_SAMPLE* GetSound(int id, int unused);
// 1 when the resource is now unloaded (also when it was not loaded), 0 when not listed.
int ReleaseRes(int id);
// Unloads every loaded resource; 1.
int ReleaseAllResource();
// Unloads everything, closes the packages and forgets every id; 1.
int UninitializeQuorPak();

} // namespace QuorGameEngine::QuorPak

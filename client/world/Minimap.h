// What the map knows for the map window's picture: the local view, a zoomed part of the map
// around the own character that may turn with the camera, and the whole-map view with the own
// marker only; the markers, the cell-to-picture mapping and the buffers. The window
// (interface/windows/BigMapWindow) rebuilds and draws them.
#pragma once

#include "win32/Types.h"

class IDirect3DIndexBuffer9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

inline constexpr int kMinimapMaxMarkers = 300;
inline constexpr DWORD kMinimapVertexFormat = 0x144;

enum MinimapView : int { MINIMAP_LOCAL = 0, MINIMAP_WHOLE = 1 };

// One screen-space vertex of the map window: position with rhw, colour, texture point.
struct sMinimapVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

struct sMinimapState {
    IDirect3DVertexBuffer9* pPictureBuffer = nullptr;
    IDirect3DVertexBuffer9* pCompassBuffer = nullptr;
    IDirect3DVertexBuffer9* pMarkerBuffer = nullptr;
    IDirect3DIndexBuffer9* pMarkerIndices = nullptr;
    int nMarkers = 0;
    int nView = MINIMAP_LOCAL;
    int nNextView = MINIMAP_LOCAL;
    RECT rcViewport{};
    IDirect3DTexture9* pLocalPicture = nullptr;
    IDirect3DTexture9* pWholePicture = nullptr;
    // The map the two pictures belong to; 0 when none is loaded.
    DWORD dwPictureMap = 0;
    IDirect3DTexture9* pMarkerAtlas = nullptr;
    IDirect3DTexture9* pCompass = nullptr;
    float fWholeScale = 0.392f;
    float fLocalScale = 2.5f;
    // The picture quad holds this update's picture (a map with pictures and a size).
    bool bPictureReady = false;
};

extern sMinimapState g_Minimap;

// The map pictures of a map (package ids), 0 for none.
struct sMapPictures {
    int local;
    int whole;
};
sMapPictures MinimapPictures(DWORD mapId);

// What the map window gives a rebuild: the region its local view is drawn into, its compass
// picture (a package id, 0 for none) and who belongs to the own party.
struct sMinimapWindowFrame {
    RECT region{};
    int compassTexture = 0;
    bool (*isPartyMember)(DWORD id) = nullptr;
};

// Makes the picture and compass quads, and the marker buffers unless they exist; 1.
int CreateMinimapBuffers();
// Releases the four buffers; 1.
int ReleaseMinimapBuffers();
// Textures, view, viewport, picture, compass and markers, for the window's frame; 1.
int RebuildMinimap(const sMinimapWindowFrame& window);
void GetRectCenter(const RECT& rect, POINT& centre);

// The textures and meshes effect layers name: one entry per name, textures taken from the
// resource packages, meshes read from the effect packages into device buffers on the first
// spawn of an effect that names them. Reference counts are kept but free nothing: entries
// live until the manager is destroyed.
#pragma once

#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win32/Types.h"

class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace QuorGameEngine {

// _EFFECTTEXTURE with its leading underscore dropped: such names are reserved.
struct EFFECTTEXTURE {
    IDirect3DTexture9* pTexture = nullptr; // the resource packages' texture, never released here
    std::string strName;
    int nValue = 0; // 100 for named entries, 0 for the default entry
    int nRef = 0;
};

// One part of an effect mesh. Frame k of the part is vertices k x V to k x V + V - 1 of its
// vertex buffer. The CPU arrays live only while a package mesh is read; loose meshes keep them
// and have no buffers.
// _EFFECTMESHPART with its leading underscore dropped: such names are reserved.
struct EFFECTMESHPART {
    EFFECTMESHPART() = default;
    ~EFFECTMESHPART();
    EFFECTMESHPART(EFFECTMESHPART&& other) noexcept;
    EFFECTMESHPART& operator=(EFFECTMESHPART&& other) noexcept;
    EFFECTMESHPART(const EFFECTMESHPART&) = delete;
    EFFECTMESHPART& operator=(const EFFECTMESHPART&) = delete;

    DWORD dwVertexCount = 0; // V, per frame
    DWORD dwFaceCount = 0; // F
    DWORD dwValue = 0; // 0 for package meshes; the second loose layout's per-part value
    IDirect3DVertexBuffer9* pVertexBuffer = nullptr; // V x frames x 32 bytes, FVF 0x112
    IDirect3DIndexBuffer9* pIndexBuffer = nullptr; // F x 3 16-bit indices
    std::vector<float> Vertices; // 8 floats a vertex
    std::vector<WORD> Faces; // 3 indices a face
};

// _EFFECTMESH with its leading underscore dropped: such names are reserved.
struct EFFECTMESH {
    std::string strName;
    int nPartCount = 0;
    int nFrameCount = 0;
    DWORD dwSize = 0; // bytes of mesh data
    int nRef = 0;
    std::vector<EFFECTMESHPART> Parts;
};

// A loose mesh file of the package mesh layout, read whole.
class CEffectMeshFile {
public:
    CEffectMeshFile() = default;
    virtual ~CEffectMeshFile() = default;

    // Reads the file at a path; 0 when the path is empty, the file cannot be opened or is refused.
    int Load(const char* path);
    // Reads an open file from its start; 0 when it is refused (nothing kept).
    int Load(std::FILE* file, const char* name);

    DWORD dwPartCount = 0;
    DWORD dwFrameCount = 0;
    DWORD dwPointCount = 0;
    std::vector<BYTE> PartHeaders; // 24 bytes a part, not used
    std::vector<BYTE> PointMatrices; // 64 bytes per point and frame, not used
    std::vector<EFFECTMESHPART> Parts; // arrays only, no buffers
    std::vector<DWORD> PointValues; // one zero per point
    std::string strFileName;
    int bLoaded = 0;
};

// Reads a loose mesh file of the second layout into `mesh` (arrays only, no buffers),
// appending the part names to `partNames`; false when refused (`mesh` keeps no parts).
bool ReadEffectMeshSecondLayout(std::FILE* file, EFFECTMESH& mesh, std::list<std::string>& partNames);

class CEffectResourceManager {
public:
    CEffectResourceManager(IDirect3DDevice9* device, int a, int b);
    virtual ~CEffectResourceManager();
    CEffectResourceManager(const CEffectResourceManager&) = delete;
    CEffectResourceManager& operator=(const CEffectResourceManager&) = delete;

    // An existing name counts one more and keeps its first texture.
    EFFECTTEXTURE* AddTexture(const std::string& name, IDirect3DTexture9* texture);
    // The name's entry, else the default entry, counting one more. The empty name, asked
    // before the default entry exists, makes it.
    EFFECTTEXTURE* GetTexture(const std::string& name);
    // An existing name counts one more; otherwise reads the block at the file's position
    // (u32 size, then the mesh data). A block that cannot be read whole or does not hold a
    // sound mesh registers the name as an empty mesh.
    EFFECTMESH* LoadMesh(const std::string& name, std::FILE* file);
    // Null for the empty name; an unknown name gets an empty entry.
    EFFECTMESH* GetMesh(const std::string& name);
    EFFECTTEXTURE* FindTexture(const std::string& name);
    EFFECTMESH* FindMesh(const std::string& name);
    void ReleaseTexture(const std::string& name);
    void ReleaseMesh(const std::string& name);
    // Registers a mesh from a loose file; the file's size, 0 when nothing was read.
    DWORD LoadMeshFile(const std::string& name, const char* path);

    DWORD GetTotalMeshBytes() const { return m_dwTotalMeshBytes; }
    const std::list<std::string>& GetPartNames() const { return m_PartNames; }

private:
    IDirect3DDevice9* m_pDevice = nullptr;
    std::map<std::string, std::unique_ptr<EFFECTTEXTURE>> m_Textures;
    std::map<std::string, std::unique_ptr<EFFECTMESH>> m_Meshes;
    int m_nA = 0; // kept, not used
    int m_nB = 0;
    int m_nReserved = 0;
    DWORD m_dwTotalMeshBytes = 0;
    std::list<std::string> m_PartNames; // from the second loose layout
};

// Builds `mesh` from mesh data: parts, frames and one vertex and one index buffer a part.
// False, with no parts, when the data is refused (counts past its end, no frames, a face
// naming a vertex at or above V).
bool BuildEffectMesh(IDirect3DDevice9* device, const BYTE* data, std::size_t size, EFFECTMESH& mesh);

} // namespace QuorGameEngine

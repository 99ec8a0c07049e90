// Writes the seed inputs of the texture, sound and map fuzz targets: make_fuzz_seeds <corpus
// folder> fills <folder>/texture_file and <folder>/sound_sample with one small file of each kind
// the loaders read, and the damaged files that once reached texels from unwritten memory, and the
// map targets' folders with small writer-made map files and attribute bitmaps, the effect
// player's folder with the demo packages, one of every motion and emission kind, and damaged
// numbers (a burst count near 2^32, NaN keys, a tiny layer life), and <folder>/launcher_skin
// with the launcher's skin pictures and the damaged images, and <folder>/handlers_dispatch with
// one message for each character data handler, an item list holding an item of every class and a
// character record cut inside its experience block, and the world entry, a map of 12 portals, a
// map change and logouts (with messages behind them in their read, and before the first map
// was entered), and <folder>/name_codes with forbidden-character files and names.
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "MessageBuilder.h"
#include "PetBodies.h"
#include "StatusBodies.h"
#include "handlers/ServerMessages.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/ItemWriter.h"
#include "writers/LauncherSkinWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"
#include "writers/NameCodeWriter.h"
#include "writers/PetRecordWriter.h"
#include "writers/SpawnEntryWriter.h"
#include "writers/WaveWriter.h"
#include "writers/ZipWriter.h"

namespace {

using Seeds = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Writes each seed as folder/name and stops at the first one that fails, so a false return can
// leave the earlier seeds of the same list on disk and none of the later ones. Every caller below
// hands this result straight up, so one failed file ends the whole run with exit code 1.
bool WriteSeeds(const std::filesystem::path& folder, const Seeds& seeds)
{
    std::error_code error;
    // The error code is filled but not read. Only the writes below decide the result, so a folder
    // that could not be made shows up as the first seed that cannot be written, named in the
    // message.
    std::filesystem::create_directories(folder, error);
    for (const auto& [name, bytes] : seeds) {
        // An empty byte list counts as a failure, just like a refused write. A builder that
        // returned nothing is then reported by its file name instead of leaving an empty seed in
        // the corpus.
        if (bytes.empty() || !QuorTools::WriteBytes((folder / name).string(), bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

// One tile index record and its object file, as the tile object target takes them.
std::vector<std::uint8_t> TileObjectSeed(const QuorTools::TileDesc& tile)
{
    // Builds a one-tile index and object file pair, then joins the index (minus its first four
    // bytes) with the whole object file. For plain this gives that tile's single index record
    // followed directly by the object bytes it describes.
    const QuorTools::TileFiles files = QuorTools::BuildTileFiles({tile});
    // The four bytes skipped here come before the record in the index file. Skipping them makes
    // the seed start at the record itself, which is the layout the comment above says the tile
    // object target takes.
    std::vector<std::uint8_t> seed(files.index.begin() + 4, files.index.end());
    seed.insert(seed.end(), files.objects.begin(), files.objects.end());
    return seed;
}

// Returns the identity matrix except for element 12, which holds shift. Identity(0) is the plain
// identity and Identity(5) differs from it only in that one slot, so the six matrices of
// threeFrames below all differ.
std::array<float, 16> Identity(float shift)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, shift, 0, 0, 1};
}

bool WriteMapSeeds(const std::filesystem::path& root)
{
    using namespace QuorTools;
    // plain is the base tile that the others copy. full, outside and shortCount each change a few
    // of its fields, so each seed differs from its neighbour in one respect.
    const TileDesc plain{.tileId = 1, .groupId = 7, .row = 1, .kindKey = 3, .column = 2, .meshId = 5, .textureId = 9};
    // full turns on the optional data: a blend class, a frame time of 100, two texture ids, one
    // part and one effect. Its object record therefore carries every optional block that plain
    // leaves out.
    TileDesc full = plain;
    full.tileId = 2;
    full.column = 4;
    full.blendClass = 1;
    full.frameTime = 100;
    full.textureIds = {0, 11};
    full.parts = {TilePartDesc{.x = 1, .y = 2, .z = 3, .sizeX = 4}};
    full.effects = {TileEffectDesc{.effectId = 20, .x = 5}};
    // outside keeps plain's column, group, kind key, mesh and texture but sits in row 5 instead of
    // row 1, and takes its own tile id 3 so that three.idx holds three distinct ids.
    TileDesc outside = plain;
    outside.tileId = 3;
    outside.row = 5;
    // shortCount keeps full's single part but claims 40 parts. The reader of claimed_parts.bin
    // thus meets a count that runs far past the part data actually present.
    TileDesc shortCount = full;
    shortCount.claimedPartCount = 40;
    // three.idx lists plain, full and outside. duplicate.idx writes plain twice with the same tile
    // id 1. claimed_too_many.idx writes one tile while its header claims nine.
    const Seeds tileIndex = {
        {"three.idx", BuildTileFiles({plain, full, outside}).index},
        {"duplicate.idx", BuildTileFiles({plain, plain}).index},
        {"claimed_too_many.idx", BuildTileFiles({plain}, {.claimedCount = 9}).index},
    };
    // Each seed here is one index record followed by its object file, built by TileObjectSeed: the
    // plain tile, the tile with every optional block, and the tile whose part count claims 40.
    const Seeds tileObject = {
        {"plain.bin", TileObjectSeed(plain)},
        {"full.bin", TileObjectSeed(full)},
        {"claimed_parts.bin", TileObjectSeed(shortCount)},
    };
    // rigid has two sub-meshes built with false and keeps the default frame and bone counts.
    // oneFrame has one sub-mesh built with true and a frame count of 1.
    const TileMeshDesc rigid{.id = 1, .subMeshes = {MakeTileSubMesh(false, 4, 2, 1), MakeTileSubMesh(false, 3, 1, 9)}};
    const TileMeshDesc oneFrame{.id = 2, .subMeshes = {MakeTileSubMesh(true, 3, 1, 2)}, .frameCount = 1};
    // threeFrames needs one matrix per frame and bone. Three frames times two bones gives the six
    // matrices listed, Identity(0) through Identity(5).
    const TileMeshDesc threeFrames{
        .id = 3,
        .subMeshes = {MakeTileSubMesh(false, 3, 1, 4), MakeTileSubMesh(true, 5, 3, 3)},
        .frameCount = 3,
        .boneCount = 2,
        .matrices = {Identity(0), Identity(1), Identity(2), Identity(3), Identity(4), Identity(5)}};
    // noBones keeps threeFrames' frame count, bone count and matrices but tells the writer to
    // leave the bone block out. The counts then promise data the file does not hold, as the seed
    // name bones_cut says.
    TileMeshDesc noBones = threeFrames;
    noBones.writeBones = false;
    const Seeds tileMesh = {
        {"three.qpm", BuildTileMeshFile({rigid, oneFrame, threeFrames})},
        {"bones_cut.qpm", BuildTileMeshFile({noBones})},
    };
    // Sixteen pixels exactly fill both a 4 by 4 and a 2 by 8 texture. The two textures below
    // therefore share one pixel list and differ only in id and shape.
    std::vector<std::uint16_t> pixels(16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Each pixel is its index times 0x0841, so no two pixels are equal: pixel 0 is 0, pixel 1
        // is 0x0841 and pixel 2 is 0x1082.
        pixels[i] = static_cast<std::uint16_t>(i * 0x0841);
    }
    const DetailTextureDesc small{.id = 1, .width = 4, .height = 4, .pixels = pixels};
    const DetailTextureDesc other{.id = 2, .width = 2, .height = 8, .pixels = pixels};
    // two.tex holds both textures. no_end.tex holds only the 4 by 4 one and passes false as the
    // builder's second argument, so it is built differently from two.tex in that one respect.
    const Seeds detail = {
        {"two.tex", BuildDetailTextures({small, other})},
        {"no_end.tex", BuildDetailTextures({small}, false)},
    };
    // water starts as the same kind of flat cell that one_cell.qmp uses. It then gains a water
    // surface of three vertices joined by one triangle, one object keyed like the plain tile
    // (group 7, row 1, kind key 3) and one grass block.
    SectorCellDesc water = MakeFlatCell(64, 0, 10);
    water.water = {TerrainVertex{.x = 256}, TerrainVertex{.x = 300}, TerrainVertex{.x = 256, .z = -40}};
    water.waterIndices = {0, 1, 2};
    water.objects = {ObjInstanceDesc{.x = 260, .y = 10, .depth = 5, .groupId = 7, .row = 1, .kindKey = 3}};
    // The grass block is 24 bytes, all zero except byte 16, which is set to 1.
    std::array<std::uint8_t, 24> grass{};
    grass[16] = 1;
    water.grass = {grass};
    // one_cell.qmp is a bare flat cell with 20 as its third argument. water_cell.qmp adds water,
    // an object and grass to a cell made by the same helper.
    const Seeds sector = {
        {"one_cell.qmp", BuildSector({MakeFlatCell(0, 0, 20)})},
        {"water_cell.qmp", BuildSector({water})},
    };
    // The five map folders are written in order. Because of the && chain, the first folder that
    // fails stops the rest and returns false.
    return WriteSeeds(root / "map_tile_index", tileIndex) && WriteSeeds(root / "map_tile_object", tileObject) &&
           WriteSeeds(root / "map_tile_mesh", tileMesh) && WriteSeeds(root / "map_detail_textures", detail) &&
           WriteSeeds(root / "map_sector", sector);
}

} // namespace

// Zip archives as the launcher's patches come: stored and deflated entries, names differing in
// case, a folder, "UT" times and a crafted extra field.
bool WriteZipSeeds(const std::filesystem::path& root)
{
    // stored turns deflate off. deflated leaves it at its default, holds 300 bytes of the letter
    // q, and carries a "UT" modification time of 1234567890.
    ZipEntryDesc stored{.name = "stored.txt", .data = BytesOf("stored bytes"), .deflate = false};
    ZipEntryDesc deflated{.name = "Table.idx", .data = BytesOf(std::string(300, 'q')), .utModification = 1234567890};
    // lower copies deflated and changes only the case of its name. mixed.zip therefore holds two
    // entries, Table.idx and table.idx, whose names match when case is ignored.
    ZipEntryDesc lower = deflated;
    lower.name = "table.idx";
    // folder is a directory entry two levels deep. It has no data and its name ends in a slash.
    ZipEntryDesc folder{.name = "dir/sub/", .directory = true};
    // crafted uses the bytes of OverrunningExtraBlock(40) as its raw local extra field, in place
    // of any extra field the writer would make itself.
    ZipEntryDesc crafted{.name = "crafted", .data = BytesOf("c"), .rawLocalExtra = OverrunningExtraBlock(40)};
    // one.zip holds the single deflated entry. mixed.zip puts the stored entry, the deflated
    // entry, its case twin and the folder together. crafted.zip holds only the crafted entry.
    const Seeds zips = {
        {"one.zip", MakeZip({deflated})},
        {"mixed.zip", MakeZip({stored, deflated, lower, folder})},
        {"crafted.zip", MakeZip({crafted})},
    };
    return WriteSeeds(root / "zip_archive", zips);
}

bool WriteMapAttributeSeeds(const std::filesystem::path& root)
{
    using QuorTools::MapAttributeDesc;
    // A 5 by 3 bitmap needs 15 cells, listed here one after another. The values 0, 1 and 2 all
    // occur, so more than two cell values reach the reader.
    MapAttributeDesc small{.width = 5, .height = 3, .cells = {0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 2, 0, 0, 0, 1}};
    MapAttributeDesc cut = small;
    // cut copies small but stops nine bytes short of small's full encoding. The length comes from
    // encoding small itself, so it follows any change to small's size.
    cut.cutTo = QuorTools::BuildMapAttributeBitmap(small).size() - 9;
    // wide gives no cells and claims a width of 4096 against its real width of 4, so the width the
    // reader is told does not match the data.
    MapAttributeDesc wide{.width = 4, .height = 2, .claimedWidth = 4096};
    // deep and rle each copy small and change one header value: 24 bits per pixel, or compression
    // 1. The reader must either handle these forms or refuse them.
    MapAttributeDesc deep = small;
    deep.bitCount = 24;
    MapAttributeDesc rle = small;
    rle.compression = 1;
    const Seeds bitmaps = {
        {"deep.bmp", QuorTools::BuildMapAttributeBitmap(deep)},
        {"rle.bmp", QuorTools::BuildMapAttributeBitmap(rle)},
        {"small.bmp", QuorTools::BuildMapAttributeBitmap(small)},
        {"cut.bmp", QuorTools::BuildMapAttributeBitmap(cut)},
        {"too_wide.bmp", QuorTools::BuildMapAttributeBitmap(wide)},
    };
    return WriteSeeds(root / "map_attribute", bitmaps);
}

// Effects that reach every road of the update and the draw, and the damaged numbers that once
// froze the update or reached int conversions.
bool WriteEffectSeeds(const std::filesystem::path& root)
{
    using namespace QuorTools;
    // entry makes a pack entry with the given id and record version, named from the id. For
    // example, entry(1, 5) is version 5 and named "seed 1".
    const auto entry = [](std::uint32_t id, std::uint8_t version) {
        EffectPakEntry e;
        e.id = id;
        e.record.version = version;
        e.record.name = "seed " + std::to_string(id);
        return e;
    };
    // quad is a 4 by 2 sprite sheet, so it has eight frames. Its frame key runs from 0 at time 0
    // to 7 at time 1000, covering the sheet once, while alpha falls from 1 to 0 and the z rotation
    // climbs to 3.
    EffectLayerData quad;
    quad.textureName = "spark";
    quad.columns = 4;
    quad.rows = 2;
    quad.frame = {{0.0f, 0.0f}, {1000.0f, 7.0f}};
    quad.alpha = {{0.0f, 1.0f}, {1000.0f, 0.0f}};
    quad.rotationZ = {{0.0f, 0.0f}, {1000.0f, 3.0f}};
    // mesh copies quad's keys, then switches to layer type 1 with the mesh name "ring". It also
    // sets colour mode 2 and the follow-motion and attached flags.
    EffectLayerData mesh = quad;
    mesh.type = 1;
    mesh.meshName = "ring";
    mesh.colorMode = 2;
    mesh.followMotion = 1;
    mesh.attached = 1;
    // box emits from a box area with 4 on each axis, three emissions per burst, each carrying both
    // layers. The life is 300 under life mode 2.
    EffectElementData box;
    box.areaKind = 1;
    box.areaX = box.areaY = box.areaZ = {{0.0f, 4.0f}};
    box.distribution = 1;
    box.directionMode = 0;
    box.lifeMode = 2;
    box.life = 300;
    box.emissionsPerBurst = 3;
    box.layers = {quad, mesh};
    // sphere copies box, then changes the area kind, distribution, direction mode, life mode and
    // emission mode. It also caps emissions at 4 and delays its start by 50.
    EffectElementData sphere = box;
    sphere.areaKind = 2;
    sphere.distribution = 0;
    sphere.directionMode = 1;
    sphere.lifeMode = 1;
    sphere.emissionMode = 2;
    sphere.emissionLimit = 4;
    sphere.startDelay = 50;
    // once uses emission mode 0 with the quad layer only, and keeps every other field at its
    // default.
    EffectElementData once;
    once.emissionMode = 0;
    once.layers = {quad};

    // motion has one shared QuadMesh(3) and four entries. They are a path, a target, both motions
    // at once, and an older record version.
    EffectPak motion;
    motion.meshes = {QuadMesh(3)};
    // The path entry is version 5. It loops, attaches, and runs through three points at speed 50,
    // restarting at the end. It carries the box and sphere elements and one light. Its layers find
    // the texture "spark" and the mesh "ring" through the lists given here.
    EffectPakEntry path = entry(1, 5);
    path.record.loop = 1;
    path.record.path = 1;
    path.record.pathSpeed = 50.0f;
    path.record.pathRestart = 1;
    path.record.pathPoints = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 5.0f, -10.0f}};
    path.record.attached = 1;
    path.record.elements = {box, sphere};
    path.record.lights.resize(1);
    path.textures = {{"spark", 61000001}};
    path.meshes = {{"ring", 0, 0}};
    // target is a version 4 record that moves toward a target at speed 20, with the once and
    // sphere elements.
    EffectPakEntry target = entry(2, 4);
    target.record.target = 1;
    target.record.targetSpeed = 20.0f;
    target.record.elements = {once, sphere};
    target.meshes = {{"ring", 0, 0}};
    // both copies target, takes id 3 and adds the first entry's three path points at speed 30.
    // Target motion and path motion are therefore switched on in one record.
    EffectPakEntry both = target;
    both.id = 3;
    both.record.path = 1;
    both.record.pathSpeed = 30.0f;
    both.record.pathPoints = path.record.pathPoints;
    // old is a version 3 record with only the once element. Together with versions 4 and 5 above,
    // motion.qpe has three record versions.
    EffectPakEntry old = entry(4, 3);
    old.record.elements = {once};
    motion.entries = {path, target, both, old};

    // burst holds one entry whose only element has a burst count of 0xFFFFFFFF, the largest value
    // a 32-bit count holds, and one default layer.
    EffectPak burst;
    EffectPakEntry huge = entry(7, 5);
    EffectElementData many;
    many.emissionsPerBurst = 0xFFFFFFFFu;
    many.layers = {EffectLayerData{}};
    huge.record.elements = {many};
    burst.entries = {huge};

    // The NaN keys: a layer alpha key with a NaN value, one frame key with a NaN value, and
    // another frame key with a NaN time and a value of 1e10.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EffectPak keys;
    EffectPakEntry damaged = entry(8, 5);
    EffectLayerData nanLayer = quad;
    nanLayer.alpha = {{0.0f, nan}};
    nanLayer.frame = {{0.0f, nan}, {nan, 1.0e10f}};
    // tiny copies mesh, sets its life to 1e-30 and marks it immortal, so a vanishingly small life
    // meets the immortal flag.
    EffectLayerData tiny = mesh;
    tiny.life = 1.0e-30f;
    tiny.immortal = 1;
    // The damaged element holds the NaN layer and the tiny layer. The record's own alpha key is
    // also NaN, so both the record keys and the layer keys carry NaN.
    EffectElementData damagedElement = once;
    damagedElement.layers = {nanLayer, tiny};
    damaged.record.elements = {damagedElement};
    damaged.record.alpha = {{0.0f, nan}};
    damaged.meshes = {{"ring", 0, 0}};
    keys.meshes = {QuadMesh(2)};
    keys.entries = {damaged};

    // The first three seeds come from DemoEffectPak with 0, 1 and 2. The last three are the
    // hand-built packs above, each encoded by BuildEffectPak.
    const Seeds effects = {
        {"demo_kind1.qpe", BuildEffectPak(DemoEffectPak(0))},
        {"demo_kind2.qpe", BuildEffectPak(DemoEffectPak(1))},
        {"demo_tile.qpe", BuildEffectPak(DemoEffectPak(2))},
        {"motion.qpe", BuildEffectPak(motion)},
        {"burst.qpe", BuildEffectPak(burst)},
        {"damaged_keys.qpe", BuildEffectPak(keys)},
    };
    return WriteSeeds(root / "effect_play", effects);
}

// Inputs of the message dispatch target: key, read size, then plain messages.
bool WriteHandlerSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // Each input starts with the key byte 0x3C and a read-size byte, then the framed messages in
    // order. The read-size byte is one less than the read size: 96 gives reads of 97 bytes and 11
    // gives 12, as the comments below say. So 7 here feeds the dispatcher 8 bytes at a time.
    auto input = [](std::initializer_list<std::pair<WORD, MessageBuilder>> messages) {
        std::vector<std::uint8_t> bytes = {0x3C, 7};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // The character record is built in order. First a 16-bit 42 and four 16-bit values 10 to 13,
    // then four bytes and four 16-bit values, then five 64-bit values, then the rest of the
    // record.
    MessageBuilder info;
    info.u16(42);
    for (int i = 0; i < 4; ++i)
        info.u16(static_cast<std::uint32_t>(10 + i));
    info.u8(1).u8(2).u8(3).u8(4).u16(300).u16(250).u16(900).u16(800);
    for (int i = 0; i < 5; ++i)
        info.u64(0x0000000100000000ull * static_cast<std::uint64_t>(i) + 1000u * static_cast<std::uint32_t>(i));
    // The cut point is taken right after the five 64-bit values, 12 bytes before their end. With
    // eight bytes each, it falls 4 bytes into the fourth value, inside the block the seed name
    // calls experience.
    const std::size_t cutInExp = info.Size() - 12;
    info.u32(1).u16(2).u32(3).u16(4).u16(50).u32(500).u16(60).u32(600).u16(70).u32(700).u16(3);
    info.u8(10).u8(0).u8(2).u8(0).u32(0).u32(123456).u16(5).u8(0).u8(1).u32(127).u16(3).u32(10).u32(100).u32(2500);
    for (int i = 0; i < 5; ++i)
        info.u16(static_cast<std::uint32_t>(i));
    info.u8(1);

    // everyClass is an item list. Its leading 1 and 36 come first, then one entry for each class
    // from 0 to 35.
    MessageBuilder everyClass;
    // The second byte, 36, matches the number of entries the loop writes for classes 0 through 35.
    everyClass.u8(1).u8(36);
    for (int itemClass = 0; itemClass <= 35; ++itemClass) {
        QuorTools::WireItem item;
        // Each item gets its own uid and type id from its class: class 35 becomes uid 5035 and
        // type 135. Count, durability and the first two force marks are the same for all.
        item.dwUid = 5000u + static_cast<std::uint32_t>(itemClass);
        item.byClass = static_cast<std::uint8_t>(itemClass);
        item.wTypeId = static_cast<std::uint16_t>(100 + itemClass);
        item.strName = "item";
        item.wCount = 1;
        item.wDurability = 20;
        item.wMaxDurability = 40;
        item.byForceMarks[0] = 1;
        item.byForceMarks[1] = 23;
        // Each item record follows a byte equal to its class number, so entry k starts with byte
        // k.
        everyClass.u8(static_cast<std::uint32_t>(itemClass)).raw(QuorTools::BuildItem(item));
    }
    QuorTools::WireItem sword;
    sword.dwUid = 77;
    sword.byClass = 1;
    sword.strName = "sword";
    MessageBuilder skills;
    // Two skill records, "Cut" and "Thrust", after a leading 2 that matches their number. Each
    // record is a 32-bit id, the name and three bytes.
    skills.u8(2).u32(11).str("Cut").u8(0).u8(3).u8(0).u32(12).str("Thrust").u8(0).u8(1).u8(0);
    MessageBuilder learned;
    // The learned list opens with 3 and writes three records of five fields each: ids 150, 151 and
    // 20.
    learned.u8(3).u32(150).u8(80).u8(2).u8(0).u32(151).u8(84).u8(1).u8(0).u32(20).u8(0).u8(5).u8(0);
    MessageBuilder quickslots;
    // Ten quick slots hold the values 0, 1500, 3000 and so on up to 13500.
    for (int i = 0; i < 10; ++i)
        quickslots.u32(static_cast<std::uint32_t>(i * 1500));
    // options takes its builder by value and appends the option fields to whatever it is given.
    // The load starts from an empty builder; the two saves start from a leading 0 and a leading 1.
    auto options = [](MessageBuilder body) { return body.u8(1).u8(0).u8(1).u8(2).u32(1000000).u8(20).u8(30); };
    // mapInfo writes the map id, "Map", a 1024 by 1024 size and the portal count, then one record
    // per portal. Portal i has id 500 + i and x = 100 + 10i, so portal 11 has id 511 and x 210.
    // Only portal 1 ends with 6 instead of 0.
    auto mapInfo = [](std::uint32_t mapId, int portals) {
        MessageBuilder body;
        body.u8(0).u32(mapId).str("Map").u16(1024).u16(1024).u8(1).u8(static_cast<std::uint32_t>(portals));
        for (int i = 0; i < portals; ++i)
            body.u32(500u + static_cast<std::uint32_t>(i))
                .u16(100u + 10u * static_cast<std::uint32_t>(i))
                .u16(200)
                .u16(6)
                .u16(8)
                .u8(i == 1 ? 6 : 0);
        return body;
    };
    // The own id is 0 before a character was picked.
    auto mapEnter = [](std::uint32_t mapId, std::uint32_t x) {
        // mapEnter writes the map id and x and fixes y at 400. Every other field is zero, so
        // map_change places the character at x 300 on map 1 and at x 50 on map 3.
        return MessageBuilder()
            .u8(0)
            .u32(mapId)
            .u32(0)
            .u8(0)
            .u16(x)
            .u16(400)
            .u8(0)
            .u16(0)
            .u8(0)
            .u8(0)
            .u32(0)
            .u8(0)
            .u8(0)
            .u8(0)
            .u8(0);
    };
    // The world state messages, on the registry's own character (400000001) and players
    // (400000010 to 400000013).
    auto viewList = [](const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
        // viewList writes a 16-bit count, then for each entry its id, kind, x = 100 + id % 50, y
        // 100 and a zero byte. For example, id 400000020 gets x 120.
        MessageBuilder body;
        body.u8(0).u16(static_cast<std::uint32_t>(entries.size()));
        for (const auto& [id, kind] : entries)
            body.u32(id).u8(kind).u16(100 + id % 50).u16(100).u8(0);
        return body;
    };
    // inView has the two players 400000020 and 400000021, id 9000 as kind 5, and ids 1 to 20 as
    // kind 3: 23 entries in all.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> inView = {{400000020, 1}, {400000021, 1}, {9000, 5}};
    for (std::uint32_t id = 1; id <= 20; ++id)
        inView.emplace_back(id, 3);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> crowd;
    // crowd has 300 entries with ids from 400000000 to 400000299 and kinds cycling 0 to 6. A count
    // of 300 fits the 16-bit field.
    for (std::uint32_t i = 0; i < 300; ++i)
        crowd.emplace_back(400000000 + i, i % 7);
    // buff appends one record of the given kind. It always names 400000010 as "Ann" with 15, and
    // writes the target twice, as a byte and as a 32-bit value, before "Wolves".
    auto buff = [](MessageBuilder& body, std::uint32_t kind, std::uint32_t target) {
        return body.u8(kind).u32(400000010).u32(15).str("Ann").u8(target).u32(target).str("Wolves");
    };
    MessageBuilder oneBuff;
    // The leading byte of each buff list matches the number of records after it: 1 here and 12 in
    // twelveBuffs.
    buff(oneBuff.u8(1), 5, 0);
    MessageBuilder twelveBuffs;
    twelveBuffs.u8(12);
    // Kinds run from 0 to 11 and targets cycle through kind % 5. For example, kind 7 has target 2
    // and kind 11 has target 1.
    for (std::uint32_t kind = 0; kind < 12; ++kind)
        buff(twelveBuffs, kind, kind % 5);
    MessageBuilder oddBuff;
    // Kind 200 and target 9 lie beyond the 0 to 11 kinds and 0 to 4 targets the other buff seeds
    // use.
    buff(oddBuff.u8(1), 200, 9);
    MessageBuilder buffStart;
    // buffStart is sent under the removal opcode below. It carries a kind 7 record for 400000011
    // named "Bo", with a target byte of 2 but a 32-bit target of 0.
    buffStart.u8(0).u8(7).u32(400000011).u32(30).str("Bo").u8(2).u32(0).str("Wolves");
    MessageBuilder buffTimes;
    // Five groups, 0 to 4, each with the times 30 and 60, after a leading 5 that matches their
    // number.
    buffTimes.u8(5);
    for (std::uint32_t group = 0; group < 5; ++group)
        buffTimes.u8(group).u32(30).u32(60);
    auto move = [](std::uint32_t id, std::uint32_t x, std::uint32_t kind) {
        // move writes an id, a start at x and y 104, an end 10 further along x, then fixed bytes
        // and the kind. For example, move(400000010, 130, 2) runs from x 130 to x 140.
        return MessageBuilder().u8(0).u32(id).u16(x).u16(104).u8(0).u16(x + 10).u16(104).u8(0).u16(90).u8(0).u8(27).u8(
            kind);
    };
    auto stop = [](std::uint32_t id, std::uint32_t x, std::uint32_t kind) {
        // stop writes an id, a position at x and y 104, and the kind. player_moves uses it for
        // both players and the own character 400000001.
        return MessageBuilder().u8(0).u32(id).u16(x).u16(104).u8(0).u8(kind);
    };
    using namespace QuorTools;
    // Raw wraps bytes that are already built, such as the output of the Body helpers, so they can
    // be framed like any message built field by field.
    const auto Raw = [](const Bytes& bytes) { return MessageBuilder().raw(bytes); };
    // war belongs to guild 31 with war state 2, has the marks 0, 1 and 1, and has equip slot 0 set
    // to 103.
    WirePlayer war{.id = 400000020, .marks = {0, 1, 1}, .guildId = 31, .warState = 2};
    war.equipType[0] = 103;
    // Five players differ in class, guild, party, posture, aura or visibility. One has id 0 and
    // one is hidden.
    const std::vector<WirePlayer> players = {
        war,
        {.id = 400000021, .playerClass = 2, .guildId = 32, .partyId = 5, .partyLeaderId = 400000021},
        {.id = 400000022, .posture = 7, .playerClass = 3, .auraKind = 1, .auraLevel = 2},
        {.id = 0, .playerClass = 4},
        {.id = 400000023, .playerClass = 4, .hidden = 1},
    };
    // Seven monsters differ in one field each from a default one: three looks, a type with a
    // grade, a state and an x of 2048.
    const std::vector<WireMonster> monsters = {
        {.id = 1},
        {.id = 2, .look = 0x12},
        {.id = 3, .look = 0x25},
        {.id = 4, .look = 0x31},
        {.id = 6, .type = 155, .grade = 1},
        {.id = 7, .state = 6},
        {.id = 8, .x = 2048},
    };
    std::vector<WireMonster> crowdMonsters;
    // 110 monsters with ids 1 to 110 and empty names, sent under a list call whose last two
    // arguments are 1 and 300.
    for (std::uint32_t id = 1; id <= 110; ++id)
        crowdMonsters.push_back({.id = id, .name = ""});
    // skinned has model type 0, class 4 and equip slot 5 set, owned by 400000020 like the first
    // four pets.
    WirePet skinned{.id = 702, .modelType = 0, .ownerId = 400000020, .petClass = 4};
    skinned.equip[5] = 27705;
    // Four pets belong to 400000020, including model types 251 and 250, and the last belongs to
    // 400000001.
    const std::vector<WirePet> pets = {
        {.id = 700, .ownerId = 400000020},
        {.id = 701, .modelType = 251, .ownerId = 400000020},
        skinned,
        {.id = 703, .modelType = 250, .ownerId = 400000020},
        {.id = 704, .ownerId = 400000001},
    };
    std::vector<WireMonster> dryPool;
    // Twelve monsters with ids 11 to 22, then 600, the own pet's id in the seed's comment, as the
    // last one on the list.
    for (std::uint32_t id = 11; id <= 22; ++id)
        dryPool.push_back({.id = id});
    dryPool.push_back({.id = 600});
    // The stream in reads of 97 bytes.
    auto inOneRead = [](std::vector<std::uint8_t> bytes) {
        // Overwrites the read-size byte with 96, so the whole stream comes in one read of 97
        // bytes, as logout_then_its_read needs.
        bytes[1] = 96;
        return bytes;
    };
    // The dispatch target's mark of a new connection.
    constexpr WORD kNewConnection = 0xFFFF;
    // The list holds players[1], then war. Dropping 70 bytes from its end cuts into war's record,
    // the second one, where the seed name places the cut in its guild fields.
    Bytes cutPlayer = PlayerListBody({players[1], war});
    cutPlayer.resize(cutPlayer.size() - 70);

    // Each seed is one stream for the dispatch target: the key and read-size bytes, then framed
    // messages in the listed order. Later messages can rely on state left by earlier ones in the
    // same seed.
    const Seeds seeds = {
        {"character_info", input({{SC_CHARACTER_INFO, info}})},
        {"character_info_cut_in_exp",
         input({{SC_CHARACTER_INFO, info.Cut(cutInExp)}, {SC_NOTORIETY, MessageBuilder().u8(0).u32(90)}})},
        {"notoriety", input({{SC_NOTORIETY, MessageBuilder().u8(0).u32(200)}})},
        {"skill_lists",
         input({{SC_SKILL_LIST, skills}, {SC_SKILL_LEARNED_LIST, learned}, {SC_SKILL_LEARNED_LIST2, learned}})},
        {"item_list_every_class", input({{SC_ITEM_LIST, everyClass}})},
        {"item_lists", input({{SC_ITEM_LIST, MessageBuilder()
                                                 .u8(0)
                                                 .u8(2)
                                                 .u8(4)
                                                 .raw(QuorTools::BuildItem(sword))
                                                 .u8(12)
                                                 .raw(QuorTools::BuildItem(sword))},
                              {SC_ITEM_LIST, MessageBuilder().u8(7).u8(1).u8(0).raw(QuorTools::BuildItem(sword))},
                              {SC_ITEM_LIST, MessageBuilder().u8(20).u8(1).u8(3).raw(QuorTools::BuildItem(sword))}})},
        {"quick_slots", input({{SC_QUICKSLOT_LIST, quickslots},
                               {SC_QUICKSLOT_SET, MessageBuilder().u8(0).u8(10).u32(20001)},
                               {SC_QUICKSLOT_SET, MessageBuilder().u8(1).u8(0).u32(5)}})},
        {"options", input({{SC_OPTIONS_LOAD, options(MessageBuilder())},
                           {SC_OPTIONS_SAVE, options(MessageBuilder().u8(0))},
                           {SC_OPTIONS_SAVE, options(MessageBuilder().u8(1))}})},
        {"character_results", input({{SC_CHARACTER_CREATE, MessageBuilder().u8(2).u32(0)},
                                     {SC_CHARACTER_CREATE, MessageBuilder().u8(0).u32(0)},
                                     {SC_CHARACTER_DELETE, MessageBuilder().u8(9)},
                                     {SC_NOOP_4430, MessageBuilder()},
                                     {SC_NOOP_3B36, MessageBuilder().u8(1)}})},
        {"world_entry", input({{SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1)},
                               {SC_MAP_INFO, mapInfo(1, 2)},
                               {SC_MAP_ENTER, mapEnter(1, 300)},
                               {SC_MAP_LOADED, MessageBuilder()}})},
        {"map_info_12_portals", input({{SC_MAP_INFO, mapInfo(3, 12)}})},
        {"map_change", input({{SC_MAP_INFO, mapInfo(1, 2)},
                              {SC_MAP_ENTER, mapEnter(1, 300)},
                              {SC_PORTAL_ENTER, MessageBuilder().u8(0).u32(3).u16(10).u16(10).u8(0)},
                              {SC_MAP_INFO, mapInfo(3, 12)},
                              {SC_MAP_ENTER, mapEnter(3, 50)},
                              {SC_WARP, MessageBuilder().u8(2)},
                              {SC_WARP_SPECIAL, MessageBuilder().u8(0)},
                              {SC_PORTAL_ENTER, MessageBuilder().u8(12).u32(3).u16(10).u16(10).u8(0)}})},
        {"logout", input({{SC_LOGOUT, MessageBuilder().u8(1).u8(1)}})},
        // A logout while the first map loads, then the next entry over a new connection.
        {"logout_while_the_map_loads", input({{SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1)},
                                              {SC_MAP_INFO, mapInfo(1, 2)},
                                              {SC_MAP_ENTER, mapEnter(1, 300)},
                                              {SC_LOGOUT, MessageBuilder().u8(1).u8(1)},
                                              {kNewConnection, MessageBuilder()},
                                              {SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1)},
                                              {SC_MAP_INFO, mapInfo(1, 2)},
                                              {SC_MAP_ENTER, mapEnter(1, 300)}})},
        // Spawns and an entry behind the logout, all in one read.
        {"logout_then_its_read", inOneRead(input({{SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1)},
                                                  {SC_LOGOUT, MessageBuilder().u8(1).u8(1)},
                                                  {SC_NPC_INFO, Raw(NpcInfoBody({.id = 902}))},
                                                  {SC_MONSTER_INFO, Raw(MonsterInfoBody({.id = 5}))},
                                                  {SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1)}}))},
        {"world_entry_cut_short", input({{SC_ENTER_WORLD, MessageBuilder().u8(0).u16(1)}})},
        // A monster under the own pet's id (600), made one by one once the pool ran dry, then a
        // map change.
        {"map_change_monster_under_own_pet_id",
         input({{SC_MONSTER_INFO_LIST, Raw(MonsterListBody(dryPool))},
                {SC_PORTAL_ENTER, MessageBuilder().u8(0).u32(3).u16(10).u16(10).u8(0)},
                {SC_MAP_INFO, mapInfo(3, 2)},
                {SC_MAP_ENTER, mapEnter(3, 50)}})},
        {"password_change",
         input({{SC_PASSWORD_CHANGE, MessageBuilder().u8(0)}, {SC_PASSWORD_CHANGE, MessageBuilder().u8(2)}})},
        {"world_entry_run", input({{SC_GAME_TIME, MessageBuilder().u16(1).u8(1).u8(1).u8(12)},
                                   {SC_WEATHER, MessageBuilder().u8(2)},
                                   {SC_VIEW_LIST, viewList(inView)},
                                   {SC_MOVE, move(400000030, 102, 2)},
                                   {SC_TIMED_BUFF_ADD, oneBuff}})},
        {"view_list_300", input({{SC_VIEW_LIST, viewList(crowd)}})},
        {"timed_buffs", input({{SC_TIMED_BUFF_ADD, twelveBuffs},
                               {SC_TIMED_BUFF_TIME, buffTimes},
                               {SC_TIMED_BUFF_REMOVE, buffStart},
                               {SC_TIMED_BUFF_REMOVE, MessageBuilder().u8(1).u8(7)}})},
        {"timed_buff_kind_200", input({{SC_TIMED_BUFF_ADD, oddBuff}})},
        {"rain_twice", input({{SC_GAME_TIME, MessageBuilder().u16(1).u8(1).u8(1).u8(3)},
                              {SC_WEATHER, MessageBuilder().u8(1)},
                              {SC_WEATHER, MessageBuilder().u8(1)},
                              {SC_WEATHER, MessageBuilder().u8(0)}})},
        {"player_moves", input({{SC_MOVE, move(400000010, 130, 2)},
                                {SC_MOVE, move(400000011, 106, 6)},
                                {SC_MOVE_UPDATE, move(400000012, 140, 0).u8(0)},
                                {SC_STOP, stop(400000010, 131, 0)},
                                {SC_STOP, stop(400000001, 100, 2)},
                                {SC_POSITION_FIX, stop(400000001, 120, 0)},
                                {SC_APPEAR_EFFECT, MessageBuilder().u8(0).u32(400000013).u8(0).u32(0).u8(1)},
                                {SC_APPEAR_EFFECT, MessageBuilder().u8(0).u32(400000012).u8(0).u32(0).u8(0)}})},
        {"spawns_run", input({{SC_PLAYER_INFO_LIST, Raw(PlayerListBody(players))},
                              {SC_MONSTER_INFO_LIST, Raw(MonsterListBody(monsters))},
                              {SC_NPC_INFO_LIST, Raw(NpcListBody({{.id = 900}, {.id = 901, .type = 31}}))},
                              {SC_PET_INFO_LIST, Raw(PetListBody(pets))}})},
        {"spawns_single", input({{SC_PLAYER_INFO, Raw(PlayerInfoBody(players[0]))},
                                 {SC_PLAYER_INFO, Raw(PlayerInfoBody({.id = 400000010, .playerClass = 2}))},
                                 {SC_MONSTER_INFO, Raw(MonsterInfoBody({.id = 5, .look = 0x31}))},
                                 {SC_NPC_INFO, Raw(NpcInfoBody({.id = 902}))},
                                 {SC_PET_INFO, Raw(PetInfoBody(pets[0]))},
                                 {SC_PET_INFO, Raw(PetInfoBody(pets[2]))}})},
        {"monster_list_300", input({{SC_MONSTER_INFO_LIST, Raw(MonsterListBody(crowdMonsters, 1, 300))}})},
        {"player_cut_in_guild", input({{SC_PLAYER_INFO_LIST, Raw(cutPlayer)}})},
    };
    // Writes all the handler seeds into handlers_dispatch, the folder the following functions also
    // fill.
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// The fights, on the dispatcher's registry: the own character 400000001, monster 7001, NPC
// 7002, player 400000010 and its likeness pet 9001.
bool WriteCombatSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // Same framing as the handler seeds: 0x3C, the read-size byte 7, then the messages in order.
    auto input = [](std::initializer_list<std::pair<WORD, MessageBuilder>> messages) {
        std::vector<std::uint8_t> bytes = {0x3C, 7};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // attackHit has the own character 400000001 at 100, 100 strike monster 7001 at 200, 100. Only
    // the first byte, the damage and the last byte change between calls.
    auto attackHit = [](std::uint32_t hitKind, std::uint32_t damage, std::uint32_t critical) {
        return MessageBuilder()
            .u8(hitKind)
            .u8(1)
            .u32(400000001)
            .u16(100)
            .u16(100)
            .u8(0)
            .u8(3)
            .u32(7001)
            .u16(200)
            .u16(100)
            .u16(damage)
            .u32(0)
            .u8(0)
            .u8(critical);
    };
    // skillBegin starts skill art from the own character against monster 7001 at 102, 100. The
    // seeds use arts 101, 130 and 172.
    auto skillBegin = [](std::uint32_t art) {
        return MessageBuilder()
            .u8(0)
            .u32(art)
            .u8(0)
            .u8(1)
            .u32(400000001)
            .u16(100)
            .u16(100)
            .u8(0)
            .u8(3)
            .u32(7001)
            .u16(102)
            .u16(100)
            .u8(0)
            .u16(0)
            .u8(0);
    };
    // buffChange writes an id, a kind byte, an effect number and a final 1. The same message is
    // sent under both the add and the remove opcodes.
    auto buffChange = [](std::uint32_t id, std::uint32_t kind, std::uint32_t effect) {
        return MessageBuilder().u8(0).u32(id).u8(kind).u32(effect).u8(1);
    };
    // alignment writes a kind, the own character, three 32-bit values and the strings "title",
    // "text" and "". player_state sends kinds 1 to 11 with different values.
    auto alignment = [](std::uint32_t kind, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        return MessageBuilder().u8(kind).u32(400000001).u32(a).u32(b).u32(c).str("title").str("text").str("");
    };
    MessageBuilder multiBuffs;
    multiBuffs.u8(0).u8(4);
    // Four entries: the own character, 400000099 (not in the registry the comment above lists),
    // the player 400000010 and the likeness pet 9001. Only 9001 gets kind 4 and effect 175; the
    // others get kind 1 and effect 178.
    for (std::uint32_t id : {400000001u, 400000099u, 400000010u, 9001u})
        multiBuffs.u32(id).u8(id == 9001u ? 4 : 1).u8(2).u32(131).u8(1).u32(id == 9001u ? 175 : 178).u8(1);
    // The three seeds run a whole fight, then NPC targets and result messages, then buff lists.
    // The two deaths differ only in their second byte, 5 and then 0.
    const Seeds seeds = {
        {"combat_run",
         input({{SC_ATTACK_BEGIN,
                 MessageBuilder().u8(1).u32(400000001).u16(100).u16(100).u8(0).u8(3).u32(7001).u8(0).u8(18)},
                {SC_ATTACK_HIT, attackHit(2, 35, 1)},
                {SC_ATTACK_APPROACH, MessageBuilder()
                                         .u8(3)
                                         .u32(7001)
                                         .u16(102)
                                         .u16(100)
                                         .u8(0)
                                         .u16(100)
                                         .u16(100)
                                         .u8(1)
                                         .u16(800)
                                         .u8(0)
                                         .u32(400000001)
                                         .u8(1)},
                {SC_SKILL_BEGIN, skillBegin(101)},
                {SC_SKILL_HIT, MessageBuilder()
                                   .u8(2)
                                   .u32(101)
                                   .u8(0)
                                   .u8(1)
                                   .u32(400000001)
                                   .u16(100)
                                   .u16(100)
                                   .u8(0)
                                   .u8(3)
                                   .u32(7001)
                                   .u16(200)
                                   .u16(50)
                                   .u16(20)
                                   .u32(0)
                                   .u8(1)},
                {SC_HIT, MessageBuilder()
                             .u8(3)
                             .u32(7001)
                             .u16(102)
                             .u16(100)
                             .u8(0)
                             .u8(1)
                             .u32(400000001)
                             .u16(300)
                             .u16(250)
                             .u16(0)
                             .u32(0)
                             .u8(0)},
                {SC_BUFF_ADD, buffChange(400000010, 1, 178)},
                {SC_BUFF_REMOVE, buffChange(400000010, 1, 178)},
                {SC_PLAYER_DEATH, MessageBuilder().u32(400000001).u8(5).u16(0).u16(100).u16(100)},
                {SC_PLAYER_DEATH, MessageBuilder().u32(400000001).u8(0).u16(0).u16(100).u16(100)}})},
        {"combat_npc_and_results", input({{SC_ATTACK_HIT, MessageBuilder()
                                                              .u8(2)
                                                              .u8(1)
                                                              .u32(400000001)
                                                              .u16(100)
                                                              .u16(100)
                                                              .u8(0)
                                                              .u8(5)
                                                              .u32(7002)
                                                              .u16(200)
                                                              .u16(90)
                                                              .u16(50)
                                                              .u32(0)
                                                              .u8(0)
                                                              .u8(0)},
                                          {SC_ATTACK_HIT, attackHit(1, 0, 0)},
                                          {SC_SKILL_BEGIN, skillBegin(130)},
                                          {SC_SKILL_BEGIN, skillBegin(172)},
                                          {SC_STAT_RAISE, MessageBuilder().u8(1).u8(0).u8(0).u16(0).u16(0)},
                                          {SC_SKILL_LEARN, MessageBuilder().u8(0).u32(24).u8(1).u16(0).u16(3)},
                                          {SC_SKILL_LEARN, MessageBuilder().u8(14).u32(161).u8(2).u16(0).u16(3)},
                                          {SC_QUICKSLOT_USE, MessageBuilder().u8(0).u8(0).u32(24).u8(11)},
                                          {SC_MONSTER_EFFECT, MessageBuilder().u8(3).u32(7001).u32(0)},
                                          {SC_LEVEL_UP_EFFECT, MessageBuilder().u32(400000001).u8(1).u8(1).u8(0)},
                                          {SC_IGNORED_400C, MessageBuilder().u32(1)}})},
        {"combat_buff_lists",
         input({{SC_BUFF_LIST, MessageBuilder().u8(0).u32(400000010).u8(1).u8(2).u32(131).u8(1).u32(24).u8(1)},
                {SC_BUFF_LIST_MULTI, multiBuffs},
                {SC_BUFF_REMOVE, buffChange(9001, 4, 175)}})},
        {"player_state", input({{SC_ALIGNMENT, alignment(1, 127, 0, 0)},
                                {SC_ALIGNMENT, alignment(2, 1, 0, 0)},
                                {SC_ALIGNMENT, alignment(3, 0, 0, 0)},
                                {SC_ALIGNMENT, alignment(4, 2, 0, 0)},
                                {SC_ALIGNMENT, alignment(7, 90, 0, 0)},
                                {SC_ALIGNMENT, alignment(8, 3, 2, 0)},
                                {SC_ALIGNMENT, alignment(9, 1, 0, 0)},
                                {SC_ALIGNMENT, alignment(11, 1, 1, 1)},
                                {SC_ALIGNMENT, alignment(11, 0, 1, 0)},
                                {SC_ACTION, MessageBuilder().u32(400000010).u8(13).u8(1).u16(0)},
                                {SC_LOOK_EQUIP, MessageBuilder().u32(400000010).u32(0).u8(8).u16(600).u8(1).u8(1)},
                                {SC_LOOK_CHANGE, MessageBuilder().u32(400000010).u32(0).u8(9).u16(600).u8(1).u8(1)},
                                {SC_LOOK_UNEQUIP, MessageBuilder().u32(400000010).u32(0).u8(8).u16(0).u8(0).u8(0)}})},
        {"five_elements", input({{SC_FIVE_ELEMENTS_VALUE, MessageBuilder().u8(3).u8(1)},
                                 {SC_FIVE_ELEMENTS_VALUE, MessageBuilder().u8(2)},
                                 {SC_FIVE_ELEMENTS_TRAIN, MessageBuilder().u8(0).u8(1).u16(120).u16(9)},
                                 {SC_FIVE_ELEMENTS_TRAIN, MessageBuilder().u8(0).u8(0).u16(120).u16(9)},
                                 {SC_FIVE_ELEMENTS_TRAIN, MessageBuilder().u8(0).u8(6).u16(120).u16(9)},
                                 {SC_FIVE_ELEMENTS_TRAIN, MessageBuilder().u8(0).u8(255).u16(120).u16(9)},
                                 {SC_FIVE_ELEMENTS_TRAIN, MessageBuilder().u8(0).u8(2)},
                                 {SC_FIVE_ELEMENTS_TRAIN, MessageBuilder().u8(3)},
                                 {SC_FIVE_ELEMENTS_USE, MessageBuilder().u8(0).u8(3).u8(1)},
                                 {SC_FIVE_ELEMENTS_USE, MessageBuilder().u8(0).u8(255).u8(0)},
                                 {SC_FIVE_ELEMENTS_USE, MessageBuilder().u8(0)},
                                 {SC_FIVE_ELEMENTS_USE, MessageBuilder().u8(4)},
                                 {SC_FIVE_ELEMENTS_POINTS, MessageBuilder().u8(255)},
                                 {SC_FIVE_ELEMENTS_POINTS, MessageBuilder().u8(3)},
                                 {SC_FIVE_ELEMENTS_POINTS, MessageBuilder()},
                                 {SC_FIVE_ELEMENTS_RELEASE, MessageBuilder().u8(0)},
                                 {SC_FIVE_ELEMENTS_RELEASE, MessageBuilder()}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// The own character's status, gains and own pets, on the dispatcher's registry: the own
// character 400000001 and its pet 600.
bool WriteOwnStatusSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    using quortest::OwnPetCase;
    using quortest::PetSpawnBody;
    // run starts with the same key and read-size bytes as the other handler seeds and gets its
    // messages through add below.
    std::vector<std::uint8_t> run = {0x3C, 7};
    // add frames one message and appends it to the stream it is given. This lets one helper build
    // the four streams of this function in turn.
    auto add = [](std::vector<std::uint8_t>& bytes, WORD opcode, const MessageBuilder& body) {
        const auto framed = body.Framed(opcode);
        bytes.insert(bytes.end(), framed.begin(), framed.end());
    };
    add(run, SC_STATUS, quortest::StatusBody());
    add(run, SC_MONEY, MessageBuilder().u64(1234567).u8(0));
    add(run, SC_EXP_GAIN, quortest::ExpGainBody(500, 1500, 0, 0, 50, 0));
    add(run, SC_GAIN, MessageBuilder().u16(1).str("Jeon").u32(500));
    add(run, SC_TIMED_BUFF_ADD, MessageBuilder().u8(1).u8(0).u32(400000001).u32(15).str("Ann").u8(0).u32(0).str(""));
    add(run, SC_PET_SPAWN, PetSpawnBody({{.id = 901, .dataFlag = 1}}));
    add(run, SC_LIFE_MANA, MessageBuilder().u16(400).u16(300).u16(200).u16(50).u8(3));
    // gains sends gain codes 1 to 6 and 9. Codes 1 and 3 carry a name and an amount, 2, 4 and 9
    // carry only an amount, and 5 and 6 carry nothing after the code.
    std::vector<std::uint8_t> gains = {0x3C, 7};
    add(gains, SC_GAIN, MessageBuilder().u16(1).str("Potion").u32(2));
    add(gains, SC_GAIN, MessageBuilder().u16(2).u32(3));
    add(gains, SC_GAIN, MessageBuilder().u16(3).str("Sword").u32(1));
    add(gains, SC_GAIN, MessageBuilder().u16(4).u32(900));
    add(gains, SC_GAIN, MessageBuilder().u16(5));
    add(gains, SC_GAIN, MessageBuilder().u16(6));
    add(gains, SC_GAIN, MessageBuilder().u16(9).u32(1));
    // The first spawn is pet 600 with pet type 4, look 27702 and 255 as the second argument. The
    // second is pet 902 with its body cut to 40 bytes.
    std::vector<std::uint8_t> pets = {0x3C, 7};
    add(pets, SC_PET_SPAWN, PetSpawnBody({{.id = 600, .dataFlag = 0, .petType = 4, .look6 = 27702}}, 255));
    add(pets, SC_PET_SPAWN, PetSpawnBody({{.id = 902}}).Cut(40));
    std::vector<std::uint8_t> cut = {0x3C, 7};
    // status_cut sends the status body cut to 27 bytes, then an experience gain whose six values
    // are all non-zero, unlike the run's.
    add(cut, SC_STATUS, quortest::StatusBody().Cut(27));
    add(cut, SC_EXP_GAIN, quortest::ExpGainBody(5, 6, 1, 1, 7, 8));
    const Seeds seeds = {
        {"own_status_run", run}, {"gains_every_kind", gains}, {"pet_spawn_255_and_short", pets}, {"status_cut", cut}};
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// The own pets made, tamed, filled, evolved and traded, their sacks and the resurrection list,
// on the dispatcher's own pet 600 and player 400000010: each message whole, the record cut at
// every field, lists whose counts run past their bodies, a taming of an unknown pet and a
// likeness pet without its owner.
bool WriteOwnPetObjectSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    using quortest::PetRecordOf;
    // This input takes a vector rather than an initializer list, so the cut messages built in a
    // loop below can be passed to it.
    auto input = [](const std::vector<std::pair<WORD, MessageBuilder>>& messages) {
        std::vector<std::uint8_t> bytes = {0x3C, 7};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    QuorTools::WireItem ring;
    ring.dwUid = 77;
    ring.byClass = 7;
    ring.strName = "ring";
    // One ring record is built once and reused in every sack message below.
    const std::vector<std::uint8_t> item = QuorTools::BuildItem(ring);
    // own is pet 600 of the own character, with model type 1. dressed is 603, with class 4 and
    // look slot 5 set. likeness is 604, owned by player 400000010 with model type 251 and 2 in
    // kept25.
    QuorTools::WirePetRecord own = PetRecordOf(600, 400000001);
    own.modelType = 1;
    QuorTools::WirePetRecord dressed = PetRecordOf(603, 400000001);
    dressed.modelType = 0;
    dressed.petClass = 4;
    dressed.look[5] = 27702;
    QuorTools::WirePetRecord likeness = PetRecordOf(604, 400000010);
    likeness.modelType = 251;
    likeness.kept25 = 2;
    QuorTools::WirePetRecord orphan = likeness;
    orphan.id = 605;
    // orphan copies likeness under id 605 but names owner 123, which is not one of the ids in the
    // comment above. This gives the likeness pet without its owner.
    orphan.ownerId = 123;
    MessageBuilder sack;
    // The sack of pet 600 writes 9 and 255, then three item records in slots 0 to 2.
    sack.u32(600).u8(9).u8(255);
    for (int i = 0; i < 3; ++i)
        sack.u8(static_cast<std::uint32_t>(i)).raw(item);
    // listEntry appends one pet entry: id, 0, the name "Bori", 5, and five zero 16-bit values.
    const auto listEntry = [](MessageBuilder& b, std::uint32_t id) {
        b.u32(id).u8(0).str("Bori").u16(5);
        for (int i = 0; i < 5; ++i)
            b.u16(0);
    };
    MessageBuilder five;
    // five claims 5 entries and holds 2; many claims 255 and holds 1. Both lists run past their
    // bodies.
    five.u8(0).u8(5);
    listEntry(five, 600);
    listEntry(five, 601);
    MessageBuilder many;
    many.u8(0).u8(255);
    listEntry(many, 600);
    MessageBuilder offer;
    // The trade offer comes from 400000010 for pet 606 at 2000000, named "Wolf" and "Rex", with
    // four 16-bit values 40 to 43.
    offer.u8(0)
        .u32(400000010)
        .u32(0)
        .u32(606)
        .u32(2000000)
        .str("Wolf")
        .str("Rex")
        .u16(0)
        .u16(40)
        .u16(41)
        .u16(42)
        .u16(43)
        .u16(0);

    std::vector<std::pair<WORD, MessageBuilder>> cuts;
    const MessageBuilder whole = quortest::PetResultRecordBody(0, dressed);
    // ends lists the offsets where each field of dressed's record ends, counted from the record's
    // start.
    const std::vector<std::size_t> ends = QuorTools::PetRecordFieldEnds(dressed, true);
    // The loop stops one short of the last end, since that cut would be the whole record. Each
    // length adds 1 for the result byte that PetResultRecordBody(0, ...) writes ahead of the
    // record, so every cut falls at a field edge of the record.
    for (std::size_t i = 0; i + 1 < ends.size(); ++i)
        cuts.emplace_back(SC_PET_UNSEAL, whole.Cut(1 + ends[i]));
    // own_pet_made also sends the unseal and rejuvenate results 8 and 1, which carry no record.
    // own_pet_tamed tames pet 600, the unknown pet 99999, and 600 again with result 7.
    const Seeds seeds = {
        {"own_pet_made", input({{SC_PET_UNSEAL, quortest::PetResultRecordBody(0, dressed)},
                                {SC_PET_REJUVENATE, quortest::PetResultRecordBody(0, PetRecordOf(607, 400000001))},
                                {SC_PET_ADD, quortest::PetAddBody(PetRecordOf(608, 400000010))},
                                {SC_PET_ADD, quortest::PetAddBody(likeness)},
                                {SC_PET_ADD, quortest::PetAddBody(orphan)},
                                {SC_PET_UNSEAL, MessageBuilder().u8(8)},
                                {SC_PET_REJUVENATE, MessageBuilder().u8(1)}})},
        {"own_pet_tamed", input({{SC_PET_TAME, MessageBuilder().u8(0).u32(600).u8(0)},
                                 {SC_PET_TAME, MessageBuilder().u8(0).u32(99999).u8(0)},
                                 {SC_PET_TAME, MessageBuilder().u8(7).u32(600).u8(0)},
                                 {SC_PET_DATA, quortest::PetDataBody(own)},
                                 {SC_PET_STATUS, MessageBuilder().u32(600).u16(50).u16(120).u8(11)},
                                 {SC_PET_EVOLVE, MessageBuilder().u32(400000001).u32(600).u8(0).u8(4).u8(1)},
                                 {SC_PET_EVOLVE, MessageBuilder().u32(400000010).u32(9001).u8(1).u8(2).u8(0)}})},
        {"own_pet_record_cut", input(cuts)},
        {"own_pet_sack",
         input({{SC_PET_SACK_LIST, sack},
                {SC_PET_SACK_LIST, MessageBuilder().u32(600).u8(1).u8(2).u8(0).raw(item).u8(40).raw(item)},
                {SC_PET_SACK_ITEM, MessageBuilder().u32(600).u8(2).u8(3).raw(item)},
                {SC_PET_ITEM_REMOVE, MessageBuilder().u32(600).u8(2).u8(3).u32(0)},
                {SC_PET_SACK_EQUIP, MessageBuilder().u8(0)},
                {SC_PET_SACK_REMOVE, MessageBuilder().u8(5)},
                {SC_PET_SACK_MOVE, MessageBuilder().u8(0)},
                {SC_PET_SACK_DROP, MessageBuilder().u8(3)}})},
        {"own_pet_list_and_trade", input({{SC_PET_LIST, five},
                                          {SC_PET_LIST, many},
                                          {SC_PET_LIST, five.Cut(20)},
                                          {SC_PET_TRADE_REQUEST, MessageBuilder().u8(0)},
                                          {SC_PET_TRADE_OFFER, offer},
                                          {SC_PET_TRADE, MessageBuilder().u8(11)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// The own pet's level, experience, wildness, name and pick-up replies, whole and cut, a trade's
// end, a monster tamed and re-keyed, and the pet sealed, on the dispatcher's own pet 600.
bool WriteOwnPetSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // All the messages of this function go into one stream, starting with the same key and
    // read-size bytes as the others.
    std::vector<std::uint8_t> bytes = {0x3C, 7};
    // add captures bytes by reference, so the messages are appended in the order of the calls
    // below.
    auto add = [&bytes](WORD opcode, const MessageBuilder& body) {
        const auto framed = body.Framed(opcode);
        bytes.insert(bytes.end(), framed.begin(), framed.end());
    };
    // The level-up gives pet 600 level 200, stat values 11 to 14, 90 of 100, and three 64-bit
    // values.
    add(SC_PET_LEVEL_UP,
        MessageBuilder().u32(0).u32(600).u8(200).u16(11).u16(12).u16(13).u16(14).u16(90).u16(100).u64(5).u64(1).u64(9));
    // The experience gain sends 0xFFFFFFFF, the largest 32-bit value.
    add(SC_PET_EXP, MessageBuilder().u32(600).u32(0xFFFFFFFF));
    add(SC_PET_WILDNESS, MessageBuilder().u32(0).u32(600).u8(91));
    add(SC_PET_RENAME, MessageBuilder().u8(0).u32(600).str("Rex"));
    add(SC_PET_RENAME, MessageBuilder().u8(1));
    add(SC_PET_PICKUP, MessageBuilder().u8(2).u32(600));
    // This level-up stops after its level byte, 3, so it is cut short compared with the whole one
    // above.
    add(SC_PET_LEVEL_UP, MessageBuilder().u32(0).u32(600).u8(3));
    add(SC_PET_TRADE, MessageBuilder().u8(11));
    // The update re-keys monster 7001 as pet 602, owned by the own character, with an empty name.
    add(SC_PET_UPDATE, MessageBuilder().u32(7001).u8(3).u32(0).u32(602).u8(4).u32(400000001).str(""));
    add(SC_PET_SEAL, MessageBuilder().u8(0).u32(600));
    const Seeds seeds = {{"own_pet_record", bytes}};
    // The record stream is written first. If it fails, the && skips WriteOwnPetObjectSeeds, so the
    // object seeds are not written either.
    return WriteSeeds(root / "handlers_dispatch", seeds) && WriteOwnPetObjectSeeds(root);
}

// The chat message of every kind, whole and cut, the zone boosts and the disconnection notices.
bool WriteChatSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    using Messages = std::vector<std::pair<WORD, MessageBuilder>>;
    auto input = [](const Messages& messages) {
        std::vector<std::uint8_t> bytes = {0x3C, 7};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // chat builds one message per kind. Kinds 4 and 8 carry no text. Kind 1 adds a whisper target,
    // kind 8 adds the value 3, kinds 10 to 12 and 15 add an id and a position, and kind 13 adds
    // boost fields.
    auto chat = [](std::uint32_t kind) {
        MessageBuilder body;
        body.u32(400000010).u8(kind);
        if (kind != 4 && kind != 8)
            body.str("Gathering at the rock").str("Herald");
        if (kind == 1)
            body.u32(400000011).str("Ann");
        else if (kind == 8)
            body.u32(3);
        else if ((kind >= 10 && kind <= 12) || kind == 15)
            body.u32(1).u16(400).u16(800);
        else if (kind == 13)
            body.u32(6).u8(3).u8(1).u32(2).str("Wolves");
        return body;
    };
    // boost is a kind 13 message with an empty text, the name "Mira", and the given item and scope
    // bytes.
    auto boost = [](std::uint32_t item, std::uint32_t scope) {
        return MessageBuilder().u32(400000010).u8(13).str("").str("Mira").u32(6).u8(item).u8(scope).u32(2).str(
            "Wolves");
    };
    Messages whole;
    Messages cut;
    // Each of the 17 kinds, 0 to 16, goes in whole and cut to half its size by integer division; a
    // 41-byte body, for example, would be cut to 20 bytes.
    for (std::uint32_t kind = 0; kind <= 16; ++kind) {
        whole.emplace_back(SC_CHAT, chat(kind));
        cut.emplace_back(SC_CHAT, chat(kind).Cut(chat(kind).Size() / 2));
    }
    Messages boosts;
    // 13 items times 4 scopes gives 52 boost messages.
    for (std::uint32_t item = 0; item <= 12; ++item) {
        for (std::uint32_t scope = 0; scope <= 3; ++scope)
            boosts.emplace_back(SC_CHAT, boost(item, scope));
    }
    // The first notice has no reason byte. It is followed by reasons 0 to 10, so 12 notices in
    // all.
    Messages disconnects = {{SC_DISCONNECT_NOTICE, MessageBuilder()}};
    for (std::uint32_t reason = 0; reason <= 10; ++reason)
        disconnects.emplace_back(SC_DISCONNECT_NOTICE, MessageBuilder().u8(reason));
    // notices_run mixes a kind 11 chat, one boost and two disconnection notices in a single
    // stream.
    const Seeds seeds = {
        {"chat_every_kind", input(whole)},
        {"chat_every_kind_cut", input(cut)},
        {"chat_zone_boosts", input(boosts)},
        {"disconnect_notices", input(disconnects)},
        {"notices_run", input({{SC_CHAT, chat(11)},
                               {SC_CHAT, boost(3, 1)},
                               {SC_DISCONNECT_NOTICE, MessageBuilder().u8(9)},
                               {SC_DISCONNECT_NOTICE, MessageBuilder().u8(1)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// Monsters and pets moving, acting, dying and leaving, and an NPC shop's goods, on the
// dispatcher's registry: monster 7001, the look-changing monster 7003 (look 0x13), the own pet
// 600 and the likeness pet 9001.
bool WriteObjectMoveSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // Same framing as the earlier handler seeds, using the key byte 0x3C and read-size byte 7.
    auto input = [](std::initializer_list<std::pair<WORD, MessageBuilder>> messages) {
        std::vector<std::uint8_t> bytes = {0x3C, 7};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // move writes the object id and kind, a start at 100, 100, a target at 110, 104, then the move
    // kind and the speed.
    auto move = [](std::uint32_t id, std::uint32_t kind, std::uint32_t moveKind, std::uint32_t speed) {
        return MessageBuilder()
            .u8(0)
            .u32(id)
            .u8(kind)
            .u16(100)
            .u16(100)
            .u8(0)
            .u16(110)
            .u16(104)
            .u8(0)
            .u16(0)
            .u8(moveKind)
            .u8(speed);
    };
    // chase writes an object standing at 103, 100 with 270, 21 and 27 among its fixed fields.
    auto chase = [](std::uint32_t id, std::uint32_t kind) {
        return MessageBuilder()
            .u8(0)
            .u32(id)
            .u8(kind)
            .u16(103)
            .u16(100)
            .u8(0)
            .u16(0)
            .u16(0)
            .u8(0)
            .u16(270)
            .u8(21)
            .u8(27)
            .u16(0);
    };
    // stop ends the object's move at x along y 100, so stop(7001, 3, 115) stops it at 115, 100.
    auto stop = [](std::uint32_t id, std::uint32_t kind, std::uint32_t x) {
        return MessageBuilder().u8(0).u32(id).u8(kind).u16(x).u16(100).u8(0).u8(0);
    };
    // action writes the kind, the id, the action number, a zero and a look byte. pet_looks changes
    // only the look; pet_actions changes only the action.
    auto action = [](std::uint32_t kind, std::uint32_t id, std::uint32_t act, std::uint32_t look) {
        return MessageBuilder().u8(kind).u32(id).u8(act).u16(0).u8(look);
    };
    // remove writes the object id and kind. object_remove sends it for the own character, pet 600
    // and monster 7001 twice.
    auto remove = [](std::uint32_t id, std::uint32_t kind) { return MessageBuilder().u8(0).u32(id).u8(kind).u32(0); };
    // shop takes the claimed count separately from the items it writes, so a list can claim more
    // records than it holds. Slots are numbered 0, 1, 2 and so on in item order.
    auto shop = [](const std::vector<QuorTools::WireItem>& items, std::uint32_t count) {
        MessageBuilder b;
        b.u8(0).u32(0).u8(0).u16(count);
        std::uint8_t slot = 0;
        for (const QuorTools::WireItem& item : items)
            b.raw(QuorTools::BuildNpcShopItem(item, slot++));
        return b;
    };
    std::vector<QuorTools::WireItem> everyTail;
    // Eleven item classes, each written as type 2000 named "goods" with count 1.
    for (std::uint8_t itemClass : {1, 9, 10, 12, 15, 16, 18, 20, 23, 27, 32}) {
        QuorTools::WireItem item;
        item.byClass = itemClass;
        item.wTypeId = 2000;
        item.strName = "goods";
        item.wCount = 1;
        everyTail.push_back(item);
    }
    // 7999 is not among the ids in the comment above. object_remove removes 7001 twice and then
    // sends an action for pet 600 after removing it.
    const Seeds seeds = {
        {"object_moves",
         input({{SC_OBJECT_MOVE, move(7001, 3, 20, 9)},
                {SC_OBJECT_CHASE, chase(7001, 3)},
                {SC_OBJECT_STOP, stop(7001, 3, 115)},
                {SC_OBJECT_STOP, stop(7001, 3, 130)},
                {SC_OBJECT_MOVE, move(9001, 4, 21, 27)},
                {SC_OBJECT_CHASE, chase(9001, 4)},
                {SC_OBJECT_STOP, stop(9001, 4, 106)},
                {SC_OBJECT_MOVE, move(600, 4, 21, 27)},
                {SC_OBJECT_MOVE, move(7999, 3, 20, 9)},
                {SC_OBJECT_STATUS, MessageBuilder().u32(7001).u8(3).u16(40).u16(90).u8(11)},
                {SC_PET_WARP, MessageBuilder().u8(0).u32(0).u32(7001).u8(3).u16(0).u16(0).u8(0).u16(0).u8(0).u8(0)},
                {SC_PET_WARP, MessageBuilder().u8(0).u32(0).u32(9001).u8(4).u16(0).u16(0).u8(0).u16(0).u8(0).u8(0)}})},
        {"pet_looks", input({{SC_PET_ACTION, action(3, 7003, 0, 0x23)},
                             {SC_PET_ACTION, action(3, 7003, 0, 0x25)},
                             {SC_PET_ACTION, action(3, 7003, 0, 0x13)},
                             {SC_PET_ACTION, action(3, 7003, 0, 0x00)},
                             {SC_PET_ACTION, action(3, 7001, 0, 0x33)}})},
        {"pet_actions", input({{SC_PET_ACTION, action(3, 7001, 6, 255)},
                               {SC_PET_ACTION, action(3, 7001, 7, 255)},
                               {SC_PET_ACTION, action(3, 7001, 24, 255)},
                               {SC_PET_ACTION, action(3, 7001, 25, 255)},
                               {SC_PET_ACTION, action(4, 9001, 26, 255)},
                               {SC_PET_ACTION, action(4, 600, 27, 255)},
                               {SC_PET_ACTION, action(3, 7001, 3, 255)},
                               {SC_PET_ACTION, action(4, 600, 3, 255)},
                               {SC_PET_ACTION, action(4, 9001, 3, 255)},
                               {SC_PET_ACTION, action(5, 7002, 3, 255)}})},
        {"object_remove", input({{SC_OBJECT_REMOVE, remove(400000001, 1)},
                                 {SC_OBJECT_REMOVE, remove(600, 4)},
                                 {SC_OBJECT_REMOVE, remove(7001, 3)},
                                 {SC_OBJECT_REMOVE, remove(7001, 3)},
                                 {SC_PET_ACTION, action(4, 600, 3, 255)}})},
        {"npc_shop_every_tail", input({{SC_NPC_SHOP, shop(everyTail, static_cast<std::uint32_t>(everyTail.size()))}})},
        {"npc_shop_65535", input({{SC_NPC_SHOP, shop({everyTail[0], everyTail[5], everyTail[9]}, 65535)}})},
    };
    // The object seeds go into handlers_dispatch with the other handler seeds.
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// Messages framed one after another behind the stream key 0x5A and a read size of 12 bytes.
std::vector<std::uint8_t> InWorldMessages(const std::vector<std::pair<WORD, quortest::MessageBuilder>>& messages)
{
    // The key byte 0x5A, then 11, the read-size byte for reads of 12 bytes, then the messages in
    // order. The in-world seeds below share this framing.
    std::vector<std::uint8_t> bytes = {0x5A, 11};
    for (const auto& [opcode, body] : messages) {
        const auto framed = body.Framed(opcode);
        bytes.insert(bytes.end(), framed.begin(), framed.end());
    }
    return bytes;
}

// Chat, party and friends, on the dispatcher's registry: the own character 400000001 and the
// players 400000010 and 400000011.
bool WriteChatPartySeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // input is a pointer to InWorldMessages, so every seed here uses the 0x5A key and reads of 12
    // bytes.
    const auto input = InWorldMessages;
    constexpr std::uint32_t own = 400000001;
    constexpr std::uint32_t bob = 400000010;
    constexpr std::uint32_t ann = 400000011;
    auto chat = [](std::uint32_t sender, std::uint32_t kind, const char* text) {
        // chat writes the sender, the kind, the text and "Bob". Some seeds append whisper or
        // position fields after the call.
        return MessageBuilder().u32(sender).u8(kind).str(text).str("Bob");
    };
    auto invite = [](std::uint32_t id, std::uint32_t result, std::uint32_t kind) {
        // invite writes an id, a zero, a result and a kind. party_invitations sends results 0, 4,
        // 5, 9 and 12 from different senders.
        return MessageBuilder().u32(id).u32(0).u8(result).u8(kind);
    };
    auto member = [](std::uint32_t id, std::uint32_t slot, const char* name) {
        // member writes one party member with the given id, slot and name, followed by fixed
        // level, life and mana values.
        return MessageBuilder().u32(id).u8(slot).str(name).u16(30).u16(400).u16(400).u16(50).u16(60).u32(1);
    };
    auto relation = [](std::uint32_t kind, std::uint32_t id, const char* name) {
        // relation writes one relation record of the given kind for an id and name.
        return MessageBuilder().u8(kind).u32(id).str(name).u8(0).u32(0).u8(1);
    };
    // Three member records follow 77, 255 and 1: the own character in slot 1, Bob in slot 0 and
    // Ann in slot 2.
    const MessageBuilder memberAdd = MessageBuilder()
                                         .u32(77)
                                         .u8(255)
                                         .u8(1)
                                         .raw(member(own, 1, "Me").Body())
                                         .raw(member(bob, 0, "Bob").Body())
                                         .raw(member(ann, 2, "Ann").Body());
    // friendList holds Bob as kind 40 and Ann as kind 10 after a leading 255. The same list is
    // also sent as a relation list.
    const MessageBuilder friendList =
        MessageBuilder().u8(255).raw(relation(40, bob, "Bob").Body()).raw(relation(10, ann, "Ann").Body());
    // party_run adds the member list twice, with a leave and an expel in between, and ends with a
    // disband. party_member_add_cut cuts the list 3 bytes short, then to its first 5 bytes.
    const Seeds seeds = {
        {"chat_kinds", input({{SC_CHAT, chat(bob, 0, "hello")},
                              {SC_CHAT, chat(bob, 1, "psst").u32(ann).str("Ann")},
                              {SC_CHAT, chat(bob, 1, "lost").u32(0).str("")},
                              {SC_CHAT, chat(bob, 2, "notice")},
                              {SC_CHAT, MessageBuilder().u32(bob).u8(4)},
                              {SC_CHAT, MessageBuilder().u32(bob).u8(8).u32(1)},
                              {SC_CHAT, chat(bob, 11, "here").u32(3).u16(400).u16(800)},
                              {SC_CHAT, chat(bob, 13, "boost").u32(3).u8(1).u8(2).u32(0).str("Guild")},
                              {SC_CHAT, chat(own, 6, "guild")}})},
        {"party_invitations", input({{SC_PARTY_INVITE, invite(bob, 0, 0)},
                                     {SC_PARTY_INVITE, invite(ann, 0, 1)},
                                     {SC_PARTY_INVITE, invite(own, 0, 0)},
                                     {SC_PARTY_INVITE, invite(own, 4, 0)},
                                     {SC_PARTY_INVITE, invite(bob, 5, 0)},
                                     {SC_PARTY_INVITE, invite(bob, 9, 0)},
                                     {SC_PARTY_INVITE, invite(bob, 12, 0)},
                                     {SC_RELATION_PARTY_INVITE, MessageBuilder().u32(bob).u32(own).u8(0)},
                                     {SC_RELATION_PARTY_INVITE, MessageBuilder().u32(own).u32(bob).u8(9)},
                                     {SC_RELATION_PARTY_INVITE, MessageBuilder().u32(bob).u32(own).u8(12)},
                                     {SC_FRIEND_REQUEST, MessageBuilder().u8(0).u32(ann).u32(0)},
                                     {SC_FRIEND_REQUEST, MessageBuilder().u8(8).u32(ann).u32(0)}})},
        {"party_run",
         input({{SC_PARTY_CREATE, MessageBuilder().u32(77).u32(own).u8(0)},
                {SC_PARTY_JOIN, MessageBuilder().u32(0).raw(member(ann, 2, "Ann").Cut(27).Body())},
                {SC_PARTY_MEMBER_ADD, memberAdd},
                {SC_PARTY_MEMBER_STATUS, MessageBuilder().u32(0).u32(ann).u16(31).u16(40).u16(60).u32(1).u16(9).u16(9)},
                {SC_PARTY_LEADER, MessageBuilder().u32(77).u32(ann)},
                {SC_PARTY_DISTRIBUTION, MessageBuilder().u8(0).u8(1)},
                {SC_PARTY_LEAVE, MessageBuilder().u32(0).u32(ann).u8(0)},
                {SC_PARTY_EXPEL, MessageBuilder().u32(0).u32(own).u8(0)},
                {SC_PARTY_MEMBER_ADD, memberAdd},
                {SC_PARTY_DISBAND, MessageBuilder().u32(77)}})},
        {"party_member_add_cut",
         input({{SC_PARTY_MEMBER_ADD, memberAdd.Cut(memberAdd.Size() - 3)}, {SC_PARTY_MEMBER_ADD, memberAdd.Cut(5)}})},
        {"friends_run",
         input({{SC_FRIEND_LIST, friendList},
                {SC_RELATION_LIST, friendList},
                {SC_FRIEND_ADD, MessageBuilder().u8(0).u32(400000012).u8(40).str("Cy").u8(0).u32(0).u16(4).u16(4)},
                {SC_FRIEND_ADD, MessageBuilder().u8(1).u32(400000013).u8(40).str("Di")},
                {SC_FRIEND_UPDATE, MessageBuilder().u32(bob).u8(0).u32(0).u8(0)},
                {SC_RELATION_UPDATE, MessageBuilder().u32(ann).u8(0).u32(0).u8(1)},
                {SC_FRIEND_REMOVE, MessageBuilder().u8(3).u32(bob)},
                {SC_FRIEND_REMOVE, MessageBuilder().u8(0).u32(bob)},
                {SC_MEMBER_POSITION, MessageBuilder().str("Bob").u16(1).u16(2)}})},
        {"friend_list_cut",
         input({{SC_FRIEND_LIST, friendList.Cut(friendList.Size() - 2)}, {SC_FRIEND_LIST, friendList.Cut(1)}})},
        {"relations_run", input({{SC_RELATION_REQUEST, MessageBuilder().u8(10).u8(11).u32(bob).u32(own)},
                                 {SC_RELATION_REQUEST, MessageBuilder().u8(30).u8(11).u32(ann).u32(own)},
                                 {SC_RELATION_REQUEST, MessageBuilder().u8(40).u8(13).u32(own).u32(bob)},
                                 {SC_RELATION_REQUEST, MessageBuilder().u8(99).u8(5).u32(own).u32(bob)},
                                 {SC_RELATION_END, MessageBuilder().u8(20).u8(11).u32(bob).u32(own)},
                                 {SC_RELATION_END, MessageBuilder().u8(20).u8(13).u32(own).u32(bob)},
                                 {SC_RELATION_END, MessageBuilder().u8(10).u8(14).u32(ann).u32(own)},
                                 {SC_RELATION_END, MessageBuilder().u8(10).u8(8).u32(own).u32(ann)},
                                 {SC_RELATION_ADD, MessageBuilder().u8(40).u32(bob).str("Bob").u8(0)},
                                 {SC_RELATION_ADD, MessageBuilder().u8(99).u32(ann).str(std::string(300, 'n')).u8(0)},
                                 {SC_RELATION_REMOVE, MessageBuilder().u8(0).u32(bob)},
                                 {SC_RELATION_GIVE_ITEM, MessageBuilder().u8(16)}})},
        {"relation_cut", input({{SC_RELATION_REQUEST, MessageBuilder().u8(10)},
                                {SC_RELATION_END, MessageBuilder().u8(10)},
                                {SC_RELATION_ADD, MessageBuilder().u8(40)},
                                {SC_RELATION_REMOVE, MessageBuilder().u8(0)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// Quests, on the dispatcher's registry: lists, updates and the answers to the quest requests.
bool WriteQuestSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    const auto input = InWorldMessages;
    // block writes one quest with its title, its text and the counts of objectives and rewards,
    // then that many records of each. For example, block(7, 3, 2, 1) holds two objectives and one
    // reward.
    auto block = [](std::uint32_t id, std::uint32_t wire, std::uint32_t objectives, std::uint32_t rewards) {
        MessageBuilder m;
        m.u32(id).u8(wire).str("Title").str("Line one|line two").u8(5).u8(1).u8(objectives).u8(rewards);
        for (std::uint32_t i = 0; i < objectives; ++i)
            m.str("Objective").u32(i).u32(3);
        for (std::uint32_t i = 0; i < rewards; ++i)
            m.str("Reward").u32(100);
        return m;
    };
    // The last seed claims 255 objectives and holds only one, named "only", whose second value is
    // missing.
    const Seeds seeds = {
        {"quest_list",
         input({{SC_QUEST_LIST,
                 MessageBuilder().u32(130).u8(2).raw(block(7, 3, 2, 1).Body()).raw(block(8, 0, 1, 1).Body())}})},
        {"quest_updates", input({{SC_QUEST_UPDATE, MessageBuilder().u32(120).raw(block(9, 2, 1, 0).Body())},
                                 {SC_QUEST_UPDATE, MessageBuilder().u32(120).raw(block(9, 4, 1, 0).Body())}})},
        {"quest_answers", input({{SC_QUEST_BEGIN, MessageBuilder().u8(3).u32(9)},
                                 {SC_QUEST_END, MessageBuilder().u8(0).u32(9)},
                                 {SC_QUEST_DELETE, MessageBuilder().u8(0).u32(9)}})},
        {"quest_list_claims_255_lines",
         input(
             {{SC_QUEST_LIST,
               MessageBuilder().u32(1).u8(1).u32(10).u8(2).str("T").str("m").u8(1).u8(0).u8(255).u8(0).str("only").u32(
                   1)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// Mail, on the dispatcher's registry: a list, a list claiming more records than its body holds,
// a send result, an arrival, a long text of twelve pieces and a deletion.
bool WriteMailSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    const auto input = InWorldMessages;
    // The text is "first" plus 12 pieces of "|" and 248 letters, a through l. That makes 5 + 12 ×
    // 249 = 2993 characters in one string.
    std::string text = "first";
    for (int i = 0; i < 12; ++i)
        text += "|" + std::string(248, static_cast<char>('a' + i));
    // mail_list_claims_200 claims 200 records, holds one whole record and a second that ends after
    // "Bo". mail_read_long and mail_delete each send a list first, so mail id 1 is known before
    // the read or delete.
    const Seeds seeds = {
        {"mail_list", input({{SC_MAIL_LIST, MessageBuilder()
                                                .u8(2)
                                                .u32(1)
                                                .str("Ann")
                                                .u32(43500)
                                                .str("Hello")
                                                .u8(1)
                                                .u32(2)
                                                .str("Bob")
                                                .u32(43524)
                                                .str("A title too long")
                                                .u8(0)}})},
        {"mail_list_claims_200",
         input({{SC_MAIL_LIST, MessageBuilder().u8(200).u32(3).str("Ann").u32(1).str("T").u8(1).u32(4).str("Bo")}})},
        {"mail_send_result", input({{SC_MAIL_SEND, MessageBuilder().u8(1).str("Nobody")}})},
        {"mail_arrived", input({{SC_MAIL_ARRIVED, MessageBuilder().u32(5).str("Ann").u32(100).str("New")}})},
        {"mail_read_long", input({{SC_MAIL_LIST, MessageBuilder().u8(1).u32(1).str("Ann").u32(0).str("T").u8(0)},
                                  {SC_MAIL_READ, MessageBuilder().u8(0).u32(1).str(text)}})},
        {"mail_delete", input({{SC_MAIL_LIST, MessageBuilder().u8(1).u32(1).str("Ann").u32(0).str("T").u8(0)},
                               {SC_MAIL_DELETE, MessageBuilder().u8(0).u32(1)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// NPC shop, stash, item mall and recovery answers, on the dispatcher's registry (whose world holds
// a shop, a stash and an item mall with goods and an item of one of them on the mouse): every buy
// and sell result, the stash and mall lists claiming 0xFFFFFFFF records with one past the grid,
// their results and moves, and a recoverable item list claiming 255 entries cut short.
bool WriteShopSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    const auto input = InWorldMessages;
    // The potion's price of 4000000000 fits a 32-bit unsigned value but not a signed one.
    QuorTools::WireItem potion;
    potion.dwUid = 91;
    potion.byClass = 23;
    potion.wTypeId = 1;
    potion.strName = "potion";
    potion.wCount = 3;
    potion.dwPrice = 4000000000u;
    const std::vector<std::uint8_t> record = QuorTools::BuildItem(potion);
    // twoRecords appends the potion record twice, in slots 3 and 70, to the body it is given.
    auto twoRecords = [&record](MessageBuilder body) { return body.u8(3).raw(record).u8(70).raw(record); };
    // Both huge-count seeds claim 0xFFFFFFFF records with only the two records from twoRecords
    // behind them.
    const Seeds seeds = {
        {"shop_results", input({{SC_NPC_BUY, MessageBuilder().u8(0)},
                                {SC_NPC_BUY, MessageBuilder().u8(1)},
                                {SC_NPC_BUY, MessageBuilder().u8(3)},
                                {SC_NPC_BUY, MessageBuilder().u8(4)},
                                {SC_NPC_BUY, MessageBuilder().u8(9)},
                                {SC_NPC_SELL, MessageBuilder().u8(1)},
                                {SC_NPC_SELL, MessageBuilder().u8(0)},
                                {SC_NPC_SELL, MessageBuilder().u8(2)}})},
        {"stash_open_huge_count", input({{SC_STASH_OPEN, twoRecords(MessageBuilder().u8(1).u32(0xFFFFFFFFu))}})},
        {"stash_run", input({{SC_STASH_OPEN, MessageBuilder().u8(2).u32(1).u8(0).raw(record)},
                             {SC_STASH_FEE, MessageBuilder().u8(1).u8(3).raw(record)},
                             {SC_STASH_PUT, MessageBuilder().u8(3)},
                             {SC_STASH_PUT, MessageBuilder().u8(0)},
                             {SC_STASH_RESULT, MessageBuilder().u8(0).u32(91)},
                             {SC_STASH_TAKE, MessageBuilder().u8(3)},
                             {SC_STASH_MOVE, MessageBuilder().u8(4)},
                             {SC_ITEM_MALL_TAKE, MessageBuilder().u8(2)},
                             {SC_ITEM_MALL_MOVE, MessageBuilder().u8(7)},
                             {SC_ITEM_MALL_RESULT, MessageBuilder().u8(0)}})},
        {"item_mall_huge_count", input({{SC_ITEM_MALL_OPEN, twoRecords(MessageBuilder().u32(0xFFFFFFFFu))},
                                        {SC_ITEM_MALL_ADD, MessageBuilder().u8(4).raw(record)},
                                        {SC_ITEM_MALL_ADD, MessageBuilder().u8(66).raw(record)}})},
        {"item_choice_255_cut",
         input({{SC_ITEM_CHOICE, MessageBuilder().u8(0).u8(255).u32(1).str("one").u32(2).str("two").u32(3)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// Forbidden-character files with a name after them; the first byte is the name's length.
// Item replies: one message of each, a drop list of 300 records, a removal list whose count
// exceeds its ids, item counts for every container number and an item add cut inside its record.
bool WriteItemReplySeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // Same framing as InWorldMessages: the key 0x5A and reads of 12 bytes.
    auto input = [](const std::vector<std::pair<WORD, MessageBuilder>>& messages) {
        std::vector<std::uint8_t> bytes = {0x5A, 11};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    QuorTools::WireItem ring;
    ring.dwUid = 5001;
    ring.byClass = 7;
    ring.wTypeId = 1;
    ring.strName = "Ring";
    ring.wCount = 1;
    const std::vector<std::uint8_t> record = QuorTools::BuildItem(ring);
    // drop writes one ground item at 100, 100 with the given id, class, type and count. The id is
    // written twice.
    auto drop = [](std::uint32_t id, std::uint32_t cls, std::uint32_t type, std::uint32_t count) {
        return MessageBuilder()
            .u32(1)
            .u16(100)
            .u16(100)
            .u8(0)
            .u32(id)
            .u8(cls)
            .u16(type)
            .str("item")
            .u32(id)
            .u32(count)
            .u32(7)
            .u8(1)
            .u8(1)
            .u8(0);
    };
    // 300 drop records with ids 1000 to 1299, classes i % 35 and types 8645 + i % 12. For example,
    // i = 13 gives class 13 and type 8646.
    MessageBuilder drops = MessageBuilder().u8(0).u16(300);
    for (std::uint32_t i = 0; i < 300; ++i)
        drops.raw(drop(1000 + i, i % 35, static_cast<std::uint32_t>(8645 + i % 12), i).Body());
    // add wraps the ring record after the bytes 1 and 3. It is sent whole, then cut 3 bytes short,
    // then cut to its first 6 bytes.
    const MessageBuilder add = MessageBuilder().u8(1).u8(3).raw(record);
    std::vector<std::pair<WORD, MessageBuilder>> counts;
    // One count message for each byte value 0 to 255, so every possible container number reaches
    // the handler.
    for (std::uint32_t number = 0; number <= 255; ++number)
        counts.push_back({SC_ITEM_COUNT, MessageBuilder().u8(number).u8(0).u32(0).u16(9)});
    // The ground removal list claims 0xFFFFFFFF ids and holds two, 8 and 9.
    const Seeds seeds = {
        {"item_replies", input({{SC_ITEM_ADD, add},
                                {SC_ITEM_ADD, MessageBuilder().u8(0).u8(38).raw(record)},
                                {SC_ITEM_REFRESH, add},
                                {SC_ITEM_MOVE, MessageBuilder().u8(0).u8(1).u8(3).u8(1).u8(4)},
                                {SC_ITEM_MOVE, MessageBuilder().u8(20).u8(1).u8(3).u8(0).u8(3)},
                                {SC_ITEM_DURABILITY, MessageBuilder().u32(5001).u8(0).u8(1).u8(0).u16(3)},
                                {SC_DURABILITY_WARNING, MessageBuilder().u8(2).u16(0).u16(3)},
                                {SC_ITEM_BROKEN, MessageBuilder().u8(1).u8(4).u8(7)},
                                {SC_ITEM_PICKUP, MessageBuilder().u8(1)},
                                {SC_ITEM_USE_ON, MessageBuilder().u8(5)},
                                {SC_SKILL_BOOK, MessageBuilder().u8(15).str("book")},
                                {SC_ITEM_REPAIR, MessageBuilder().u8(0).u32(100)},
                                {SC_ITEM_REPAIR_BY_ITEM, MessageBuilder().u8(10).u32(0)},
                                {SC_RECALL_POINT_SET, MessageBuilder()},
                                {SC_MONEY_BAG, MessageBuilder().u8(0).u8(1).u32(0xFFFFFFFF)},
                                {SC_PET_ITEM, MessageBuilder().u32(1).u8(1).u8(0).raw(record)},
                                {SC_GATHER_RESULT, MessageBuilder().u8(0).u8(0)},
                                {SC_ITEM_RECOVER, MessageBuilder().u8(255)},
                                {SC_GATHER_POCKET, MessageBuilder().u8(0).u32(5001).u8(0).u8(1).u8(3)},
                                {SC_ITEM_EXTRACT, MessageBuilder().u8(0).u32(5001).u8(2).u8(0).u8(0)},
                                {SC_REBIRTH, MessageBuilder().u8(0).u32(400000010).u8(1)},
                                {SC_REBIRTH, MessageBuilder().u8(0).u32(400000001).u8(1)},
                                {SC_SPECIAL_ITEM_REFUSED, MessageBuilder().u8(1)}})},
        {"ground_items",
         input({{SC_GROUND_ITEM_DROP,
                 MessageBuilder().u8(0).u16(2).raw(drop(7, 7, 1, 1).Body()).raw(drop(8, 24, 2, 1500).Body())},
                {SC_GROUND_ITEM_INFO,
                 MessageBuilder().u8(0).u32(7).u32(1).u16(1).u16(2).u8(0).u8(19).u16(1).str("x").u32(9).u32(5).u8(1)},
                {SC_GROUND_ITEM_INFO_LIST, MessageBuilder()
                                               .u8(0)
                                               .u32(1)
                                               .u16(9)
                                               .u32(9)
                                               .u16(1)
                                               .u16(2)
                                               .u8(0)
                                               .u8(31)
                                               .u16(8650)
                                               .str("egg")
                                               .u32(9)
                                               .u32(1)
                                               .u8(0)},
                {SC_GROUND_ITEM_REMOVE, MessageBuilder().u32(7)},
                {SC_GROUND_ITEM_REMOVE_LIST, MessageBuilder().u32(0xFFFFFFFF).u32(8).u32(9)}})},
        {"ground_drops_300", input({{SC_GROUND_ITEM_DROP, drops}})},
        {"item_counts", input(counts)},
        {"item_add_cut", input({{SC_ITEM_ADD, add.Cut(add.Size() - 3)}, {SC_ITEM_REFRESH, add.Cut(6)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// The ring the trade seeds offer.
QuorTools::WireItem Ring(std::uint32_t uid)
{
    // The one item the trade seeds offer: class 7, type 1, named "Ring", count 1, with the uid
    // given.
    QuorTools::WireItem ring;
    ring.dwUid = uid;
    ring.byClass = 7;
    ring.wTypeId = 1;
    ring.strName = "Ring";
    ring.wCount = 1;
    return ring;
}

// Trade, personal store, lottery, imbue, combining and chest combat, on the dispatcher's
// registry (the own character 400000001, the player 400000010): a whole trade, every action byte
// and a missing one, an offer cut inside its record, goods lists claiming 255 records cut short,
// one message of each store reply, the lottery's messages with amounts past 32 bits and its
// results cut after the draw number, item placements, imbue and combine results with stat kinds
// 15 to 255, and chest combat results with picture indexes 255.
bool WriteTradeStoreSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // input is InWorldMessages, so these seeds use the 0x5A key and reads of 12 bytes.
    const auto input = InWorldMessages;
    constexpr std::uint32_t own = 400000001;
    constexpr std::uint32_t bob = 400000010;
    const auto item = QuorTools::BuildItem(Ring(6001));
    // add offers the ring from owner in the given slot. The run places it in slots 0 and 30; the
    // cut seed uses slot 3.
    auto add = [&item](std::uint32_t owner, std::uint32_t slot) {
        return MessageBuilder().u8(0).u32(owner).u8(0).u8(0).u8(1).u8(slot).u32(77).u32(1).raw(item);
    };
    // Three goods records (one past the store's cells); cut inside the last when asked.
    auto goods = [&item](MessageBuilder b, bool cut) {
        // Three goods records in slots 0, 7 and 40, each followed by the price 500.
        for (std::uint32_t slot : {0u, 7u, 40u})
            b.u8(slot).raw(item).u32(500);
        // Cutting 3 bytes drops three of the four bytes of the last record's price, so the cut
        // falls inside the last record.
        return cut ? b.Cut(b.Size() - 3) : b;
    };
    // cutAdd is cut 4 bytes short below, inside the ring record that ends the offer.
    const MessageBuilder cutAdd = add(bob, 3);
    std::vector<std::pair<WORD, MessageBuilder>> actions;
    // Six action bytes, including 100 and 255. Action 0 names the own character; the others name
    // Bob.
    for (std::uint32_t action : {0u, 1u, 9u, 12u, 100u, 255u})
        actions.emplace_back(SC_TRADE_ACTION, MessageBuilder().u8(action).u32(action == 0 ? own : bob));
    // The action stream is built by hand so that a framed message with an empty body can be
    // appended after the six actions.
    std::vector<std::uint8_t> everyAction = {0x5A, 11};
    for (const auto& [opcode, body] : actions) {
        const auto framed = body.Framed(opcode);
        everyAction.insert(everyAction.end(), framed.begin(), framed.end());
    }
    // The missing action byte: an empty body under the action opcode.
    const auto missing = MessageBuilder().Framed(SC_TRADE_ACTION);
    everyAction.insert(everyAction.end(), missing.begin(), missing.end());
    // store_setup_255_cut claims 255 goods and holds three, the last one cut. The store seeds also
    // send a price of 3000000000 and the text "%s%n" as plain bytes.
    const Seeds seeds = {
        {"trade_run",
         input({{SC_TRADE_REQUEST, MessageBuilder().u8(0).u32(bob).u32(0)},
                {SC_TRADE_START, MessageBuilder().u8(0).u32(bob)},
                {SC_TRADE_ADD_ITEM, add(own, 0)},
                {SC_TRADE_ADD_ITEM, add(bob, 30)},
                {SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(bob).u32(4000000000u)},
                {SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(bob).u32(4000000000u)},
                {SC_TRADE_MONEY_REMOVE, MessageBuilder().u8(0).u32(own).u32(1)},
                {SC_TRADE_REMOVE_ITEM, MessageBuilder().u8(0).u32(own).u8(0).u8(0).u8(0).u8(0).u32(0).u32(0)},
                {SC_TRADE_REMOVE_ITEM, MessageBuilder().u8(0).u32(bob).u8(0).u8(9).u8(0).u8(0).u32(0).u32(0)},
                {SC_TRADE_ACTION, MessageBuilder().u8(0).u32(bob)},
                {SC_TRADE_COMPLETE, MessageBuilder().u8(0).u32(0)},
                {SC_TRADE_REQUEST, MessageBuilder().u8(1).u32(bob).u32(0)}})},
        {"trade_every_action", everyAction},
        {"trade_add_cut", input({{SC_TRADE_START, MessageBuilder().u8(0).u32(bob)},
                                 {SC_TRADE_ADD_ITEM, cutAdd.Cut(cutAdd.Size() - 4)}})},
        {"selling_tag",
         input({{SC_SELLING_TAG, MessageBuilder().u8(1)},
                {SC_SELLING_TAG, MessageBuilder().u8(255)},
                {SC_SELLING_TAG, MessageBuilder().u8(0)},
                {SC_STORE_SETUP,
                 goods(MessageBuilder().u8(0).u32(0).u8(0).str("S").str("P").u32(1).u16(2).u8(3), false)}})},
        {"store_setup_255_cut",
         input({{SC_STORE_SETUP,
                 goods(MessageBuilder().u8(0).u32(0).u8(0).str("%s%n").str("P").u32(3000000000u).u16(9).u8(255), true)},
                {SC_STORE_SETUP, MessageBuilder().u8(3)},
                {SC_STORE_SETUP,
                 goods(MessageBuilder().u8(4).u32(0).u8(0).str("S").str("P").u32(1).u16(2).u8(255), true)}})},
        {"store_view_255_cut", input({{SC_STORE_VIEW, goods(MessageBuilder().u8(0).u32(0).u8(255), true)},
                                      {SC_STORE_VIEW, MessageBuilder().u8(1)}})},
        {"store_replies",
         input(
             {{SC_STORE_SETUP, goods(MessageBuilder().u8(0).u32(0).u8(0).str("S").str("P").u32(1).u16(2).u8(3), false)},
              {SC_STORE_SET_PHRASE, MessageBuilder().u8(2)},
              {SC_STORE_ADD_ITEM, MessageBuilder().u8(1)},
              {SC_STORE_SET_PRICE, MessageBuilder().u8(0).u32(3000000000u)},
              {SC_STORE_SET_PRICE, MessageBuilder().u8(4).u32(1)},
              {SC_STORE_ITEM_ADD, MessageBuilder().u8(1).u8(2).u32(9).raw(item)},
              {SC_STORE_ITEM_ADD, MessageBuilder().u8(2).u8(200).u32(9).raw(item)},
              {SC_STORE_REMOVE_ITEM, MessageBuilder().u8(3)},
              {SC_STORE_ITEM_REMOVE, MessageBuilder().u8(2).u32(0).u32(0)},
              {SC_STORE_ITEM_REMOVE, MessageBuilder().u8(255).u32(0).u32(0)},
              {SC_STORE_OPEN, MessageBuilder().u8(0).u8(1)},
              {SC_STORE_SALES, MessageBuilder().u32(3000000000u).u16(60)},
              {SC_STORE_WITHDRAW, MessageBuilder().u8(0).u32(9000).u32(1000).u32(500).str("%s%n")},
              {SC_STORE_WITHDRAW, MessageBuilder().u8(4)},
              {SC_STORE_OPEN, MessageBuilder().u8(0).u8(2)},
              {SC_STORE_BUY, MessageBuilder().u8(1)},
              {SC_STORE_BUY, MessageBuilder().u8(3)},
              {SC_STORE_BUY, MessageBuilder().u8(0)},
              {SC_STORE_BUY, MessageBuilder().u8(7)}})},
        {"lucky_tag_run", input({{SC_LUCKY_TAG_BUY, MessageBuilder().u8(0)},
                                 {SC_LUCKY_TAG_PRIZE, MessageBuilder().u64(0xFFFFFFFFFFFFFFFFull).u64(0)},
                                 {SC_LUCKY_TAG_RESULTS, MessageBuilder()
                                                            .u8(0)
                                                            .u32(7)
                                                            .u8(1)
                                                            .u8(2)
                                                            .u8(3)
                                                            .u8(4)
                                                            .u64(1ull << 40)
                                                            .u32(12)
                                                            .u64(0)
                                                            .u32(0)
                                                            .u64(9)
                                                            .u32(0xFFFFFFFFu)},
                                 {SC_LUCKY_TAG_CHECK, MessageBuilder().u8(0).u8(1).u32(0xFFFFFFFFu)},
                                 {SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(0).u32(3000000)},
                                 {SC_LUCKY_TAG_DRAW, MessageBuilder().u8(1).u32(1).u32(0xFFFFFFFFu).u32(0).u32(0)},
                                 {SC_LUCKY_TAG_DRAW, MessageBuilder().u8(3).u32(0).u32(0).u32(5).u32(0)},
                                 {SC_LUCKY_TAG_DRAW, MessageBuilder().u8(4).u32(2).u32(7)}})},
        {"chest_combat", input({{SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(0).u8(2).u8(255).u8(255).u8(1).u8(255)},
                                {SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(0).u8(9).u8(7).u8(0).u8(0).u8(1)},
                                {SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(1)}})},
        {"imbue_combine_kinds", input({{SC_IMBUE_PUT, MessageBuilder().u8(0)},
                                       {SC_IMBUE_PUT, MessageBuilder().u8(0)},
                                       {SC_IMBUE_PUT, MessageBuilder().u8(9)},
                                       {SC_IMBUE, MessageBuilder().u8(0).u8(15).u32(0x80000000u).str("%s%n").u8(4)},
                                       {SC_IMBUE, MessageBuilder().u8(0).u8(16).u32(1).str("").u8(0)},
                                       {SC_IMBUE, MessageBuilder().u8(5).u8(254).u32(1).str("").u8(0)},
                                       {SC_IMBUE, MessageBuilder().u8(13).u8(255).u32(1).str("%s%n").u8(255)},
                                       {SC_IMBUE, MessageBuilder().u8(30)},
                                       {SC_COMBINE, MessageBuilder().u8(0).u8(15).u32(5)},
                                       {SC_COMBINE, MessageBuilder().u8(0).u8(255).u32(5)},
                                       {SC_COMBINE_MODE, MessageBuilder().u8(8)},
                                       {SC_COMBINE_KIND25, MessageBuilder().u8(3)},
                                       {SC_COMBINE_EVENT, MessageBuilder()},
                                       {SC_COMBINE_KIND18, MessageBuilder().u8(2)},
                                       {SC_COMBINE_SPECIAL, MessageBuilder().u8(1)},
                                       {SC_COMBINE_KIND29, MessageBuilder().u8(4)}})},
        {"lucky_tag_results_cut", input({{SC_LUCKY_TAG_RESULTS, MessageBuilder().u8(0).u32(8)},
                                         {SC_LUCKY_TAG_RESULTS, MessageBuilder().u8(1)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

bool WriteNameCodeSeeds(const std::filesystem::path& root)
{
    // Each seed is one length byte, the forbidden-character file and the name, so the target can
    // find where the file ends.
    const auto seed = [](const NameCodeFileDesc& file, const std::string& name) {
        // The name's length must fit in one char; the names here are 2 to 5 bytes long.
        const std::string bytes = static_cast<char>(name.size()) + MakeNameCodeFile(file) + name;
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    // long holds 990 copies of the code 0x0101, and its name is made of that same code's bytes.
    const Seeds seeds = {
        {"listed", seed({{0xA1B0, 0x6320}}, "ab cd")},
        {"syllable", seed({{0xA1B0}}, "x\xB0\xA1")},
        {"lone_lead", seed({{0x0081}}, "ab\x81")},
        {"no_end_odd", seed({{0x6320, 0x612F}, false, true}, "/a")},
        {"long", seed({std::vector<std::uint16_t>(990, 0x0101), false}, "\x01\x01")},
    };
    return WriteSeeds(root / "name_codes", seeds);
}

// The guild messages with each result, a list whose count claims far more than it holds, a
// record cut in its middle and long chat texts, on the same registry as the chat seeds.
bool WriteGuildSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    // Same framing as InWorldMessages: the key 0x5A and reads of 12 bytes.
    auto input = [](const std::vector<std::pair<WORD, MessageBuilder>>& messages) {
        std::vector<std::uint8_t> bytes = {0x5A, 11};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    constexpr std::uint32_t own = 400000001;
    constexpr std::uint32_t bob = 400000010;
    constexpr std::uint32_t ann = 400000011;
    // record writes one guild member: rank, position "Pos", id, name, "nick" and two bytes.
    auto record = [](std::uint32_t rank, std::uint32_t id, const char* name) {
        return MessageBuilder().u32(rank).str("Pos").u32(id).str(name).str("nick").u8(1).u8(2);
    };
    // info writes the guild 77 "Lantern" and the count it is given, followed by three member
    // records whatever the count. This allows info(0xFFFFFFFF) to claim far more members than it
    // holds.
    auto info = [&](std::uint32_t count) {
        return MessageBuilder()
            .u32(77)
            .str("Lantern")
            .u32(count)
            .raw(record(1, own, "Me").Body())
            .raw(record(3, bob, "Bob").Body())
            .raw(record(6, ann, "Ann").Body());
    };
    // The last five bytes are cut: the two trailing bytes of Ann's record and three more before
    // them. This leaves Ann's record cut in its middle.
    std::vector<std::uint8_t> cut = info(3).Body();
    cut.resize(cut.size() - 5);
    const std::string longText(300, 'g');
    // 11 results times 8 opcodes gives 88 messages, each opcode receiving every result from 0 to
    // 10.
    std::vector<std::pair<WORD, MessageBuilder>> results;
    for (std::uint32_t result = 0; result < 11; ++result) {
        results.push_back({SC_GUILD_CREATE, MessageBuilder().u8(result).u32(77).str("Lantern")});
        results.push_back({SC_GUILD_CLOSE, MessageBuilder().u8(result)});
        results.push_back({SC_GUILD_JOIN, MessageBuilder().u8(result).u32(bob).u32(own).str("Bob")});
        results.push_back(
            {SC_GUILD_JOIN_RESULT, MessageBuilder().u8(result).u32(0).u32(6).str("New").u32(ann).str("Ann")});
        results.push_back({SC_GUILD_LEAVE, MessageBuilder().u8(result).u32(0).u32(0).u32(bob)});
        results.push_back({SC_GUILD_SET_POSITION, MessageBuilder().u8(result).u32(bob).u32(result).str("Elder")});
        results.push_back({SC_GUILD_SET_NICKNAME, MessageBuilder().u8(result).u32(77).u32(bob).str("Ace")});
        results.push_back({SC_GUILD_NOTICE, MessageBuilder().u8(result)});
    }
    // The guild marks run from an empty mark through 700 bytes and 768 zero bytes to 2000 bytes.
    // The chat seed sends 300-letter texts and one "%s%n" text.
    const Seeds seeds = {
        {"guild_list", input({{SC_GUILD_INFO, info(3)},
                              {SC_GUILD_MEMBER_INFO,
                               MessageBuilder().u32(bob).str("").u32(4).str("Elder").str("Ace").u8(1).u16(45).u8(2)},
                              {SC_GUILD_MEMBER_INFO,
                               MessageBuilder().u32(12345).str("").u32(4).str("E").str("A").u8(1).u16(45).u8(2)},
                              {SC_GUILD_MEMBER, MessageBuilder()
                                                    .u32(bob)
                                                    .u32(77)
                                                    .str("Lantern")
                                                    .u32(3)
                                                    .str("Pos")
                                                    .str("")
                                                    .u8(1)
                                                    .u32(88)
                                                    .str("war")
                                                    .u32(5)
                                                    .u32(77)},
                              {SC_GUILD_MEMBER, MessageBuilder().u32(12345).u32(77).str("Lantern").u32(3)}})},
        {"guild_list_huge_count", input({{SC_GUILD_INFO, info(0xFFFFFFFFu)}})},
        {"guild_list_cut_record", input({{SC_GUILD_INFO, MessageBuilder().raw(cut)}})},
        {"guild_results", input(results)},
        {"guild_marks", input({{SC_GUILD_MARK, MessageBuilder().u8(0).u32(77).str("")},
                               {SC_GUILD_MARK, MessageBuilder().u8(0).u32(77).str(std::string(700, 'm'))},
                               {SC_GUILD_MARK_GET, MessageBuilder().u8(0).u32(78).str(std::string(768, '\0'))},
                               {SC_GUILD_MARK_GET, MessageBuilder().u8(0).u32(79).str(std::string(2000, 'm'))},
                               {SC_GUILD_MARK_GET, MessageBuilder().u8(1)}})},
        {"guild_chat", input({{SC_GUILD_INFO, info(3)},
                              {SC_GUILD_CHAT, MessageBuilder().u32(bob).u8(6).str(longText)},
                              {SC_GUILD_CHAT, MessageBuilder().u32(bob).u8(8).str(longText)},
                              {SC_GUILD_CHAT, MessageBuilder().u32(12345).u8(8).str("%s%n")},
                              {SC_GUILD_CHAT, MessageBuilder().u32(bob).u8(9).str(longText)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// The guild NPC's services: the run's page, list, message and write; a list claiming 255 entries
// with one; a message body of 2,000 bars; the page cut at each of its fields; every result.
bool WriteGuildServiceSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    auto input = [](const std::vector<std::pair<WORD, MessageBuilder>>& messages) {
        std::vector<std::uint8_t> bytes = {0x5A, 11};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // The page's fields one by one, so that it can be cut after each.
    const std::vector<MessageBuilder> fields = {
        MessageBuilder().u8(1),       MessageBuilder().u32(77),   MessageBuilder().str("Lantern"),
        MessageBuilder().u32(0),      MessageBuilder().str("Me"), MessageBuilder().u32(0),
        MessageBuilder().u8(0),       MessageBuilder().u32(0),    MessageBuilder().u32(250),
        MessageBuilder().u8(0),       MessageBuilder().u32(3),    MessageBuilder().u32(0),
        MessageBuilder().str("Moth"), MessageBuilder().str(""),   MessageBuilder().u32(19551),
        MessageBuilder().u8(2),       MessageBuilder().u32(5),    MessageBuilder().u32(3),
        MessageBuilder().u32(1),      MessageBuilder().u32(1),    MessageBuilder().u32(9),
        MessageBuilder().str(""),     MessageBuilder().u32(0),    MessageBuilder().u32(1234000),
    };
    // cuts collects prefixes of the page, built up field by field below.
    std::vector<std::pair<WORD, MessageBuilder>> cuts;
    std::vector<std::uint8_t> page;
    // Each prefix is saved before its field is appended. So the first cut is empty and the last
    // holds 23 of the 24 fields; the whole page goes only into guild_board_run.
    for (const MessageBuilder& field : fields) {
        cuts.push_back({SC_GUILD_DETAIL, MessageBuilder().raw(page)});
        const std::vector<std::uint8_t> bytes = field.Body();
        page.insert(page.end(), bytes.begin(), bytes.end());
    }
    // Three board entries, 30, 10 and 20, each with a number and a title, after a leading 3 that
    // matches their number.
    const MessageBuilder list = MessageBuilder()
                                    .u8(0)
                                    .u8(3)
                                    .u32(30)
                                    .u32(45000)
                                    .str("Thirty")
                                    .u32(10)
                                    .u32(44000)
                                    .str("Ten")
                                    .u32(20)
                                    .u32(44500)
                                    .str("Twenty");
    std::vector<std::pair<WORD, MessageBuilder>> results;
    // Nine results times ten messages each gives 90. The mark-set's first byte alternates 0 and 1
    // as result % 2.
    for (std::uint8_t result = 0; result < 9; ++result) {
        for (WORD opcode : {SC_GUILD_FAME_RAISE, SC_GUILD_MONUMENT_BUY, SC_GUILD_MONUMENT_GIVE_UP,
                            SC_GUILD_FUND_WITHDRAW, SC_GUILD_BOARD_WRITE, SC_GUILD_BOARD_DELETE})
            results.push_back({opcode, MessageBuilder().u8(result)});
        results.push_back({SC_GUILD_FAME_QUERY, MessageBuilder().u8(result).u32(1000000)});
        results.push_back({SC_GUILD_MARK_SET, MessageBuilder().u8(result % 2).u8(result)});
        results.push_back({SC_GUILD_BOARD_LIST, MessageBuilder().u8(result)});
        results.push_back({SC_GUILD_BOARD_READ, MessageBuilder().u8(result)});
    }
    // One fame message, not tied to a result, ends the list.
    results.push_back({SC_GUILD_FAME, MessageBuilder().str("Lantern").u32(300).u8(0)});
    // guild_board_list_claims_255 claims 255 entries and holds one. guild_board_read_bars sends a
    // body of 2000 bars.
    const Seeds seeds = {
        {"guild_board_run",
         input({{SC_GUILD_DETAIL, MessageBuilder().raw(page)},
                {SC_GUILD_BOARD_LIST, list},
                {SC_GUILD_BOARD_READ, MessageBuilder().u8(0).u32(20).str("Twenty").str("Meet at the gate|Bring water")},
                {SC_GUILD_BOARD_WRITE, MessageBuilder().u8(0)}})},
        {"guild_board_list_claims_255",
         input({{SC_GUILD_BOARD_LIST, MessageBuilder().u8(0).u8(255).u32(1).u32(0).str("one")}})},
        {"guild_board_read_bars",
         input({{SC_GUILD_BOARD_READ, MessageBuilder().u8(0).u32(1).str("t").str(std::string(2000, '|'))}})},
        {"guild_detail_cuts", input(cuts)},
        {"guild_service_results", input(results)},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

bool WriteGuildWarSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    auto input = [](const std::vector<std::pair<WORD, MessageBuilder>>& messages) {
        std::vector<std::uint8_t> bytes = {0x5A, 11};
        for (const auto& [opcode, body] : messages) {
            const auto framed = body.Framed(opcode);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // entry appends one war structure: id, "War", the type, a position, the gauge and 77, then the
    // state and 88.
    auto entry = [](MessageBuilder& m, std::uint32_t id, std::uint8_t type, std::uint8_t state, std::uint16_t gauge) {
        m.u32(id).str("War").u8(1).u8(type).u8(100).u16(100).u16(104).u8(0).u16(90).u16(100).u16(gauge).u32(77);
        m.u8(state).u32(88);
    };
    // structures claims 2 entries and holds the two written below.
    MessageBuilder structures;
    structures.u8(0).u32(0).u16(2);
    entry(structures, 9101, 12, 1, 100);
    entry(structures, 9102, 20, 2, 40);
    // claimed claims 0xFFFF entries and holds one.
    MessageBuilder claimed;
    claimed.u8(0).u32(0).u16(0xFFFF);
    entry(claimed, 9103, 12, 2, 0);
    std::vector<std::uint8_t> cut = claimed.Body();
    // The last 9 bytes of the one entry are 77, the state byte and 88. Cutting them ends the list
    // right after the gauge.
    cut.resize(cut.size() - 9);
    MessageBuilder query;
    // The query claims 3 pairs and holds three: 19551 to 19553 with 9 to 11.
    query.u8(0).u32(88).u32(5000000).u16(3).u32(19551).u32(9).u32(19552).u32(10).u32(19553).u32(11);
    // hugeQuery claims 0xFFFF pairs and holds one.
    const MessageBuilder hugeQuery = MessageBuilder().u8(0).u32(88).u32(1).u16(0xFFFF).u32(19551).u32(9);
    std::vector<std::pair<WORD, MessageBuilder>> notices;
    // For kinds 0 to 9 there are three notices each, a bare one, one with a name and a guild war
    // one, so 30 notices in all.
    for (std::uint8_t kind = 0; kind <= 9; ++kind) {
        notices.push_back({SC_STRONGEST_GUILD_WAR_NOTICE, MessageBuilder().u8(kind)});
        notices.push_back({SC_STRONGEST_GUILD_WAR_NOTICE, MessageBuilder().u8(kind).str("Lantern")});
        notices.push_back({SC_GUILD_WAR_NOTICE,
                           MessageBuilder().u8(kind).u8(kind).u32(19551).str("A").str("B").u8(2).u32(1).u32(12)});
    }
    // war_scores sends the score once with empty names and once with two of the three names
    // filled.
    const Seeds seeds = {
        {"war_run",
         input({{SC_GUILD_WAR_NPC_LIST, structures},
                {SC_GUILD_WAR_EFFECT, MessageBuilder().u32(9101).u8(0).u16(100).u16(0)},
                {SC_GUILD_WAR_NOTICE,
                 MessageBuilder().u8(2).u8(1).u32(0).str("Lantern").str("Ember").u8(1).u32(1).u32(2)},
                {SC_GUILD_WAR_QUERY, query},
                {SC_GUILD_WAR_REQUEST, MessageBuilder().u8(0)},
                {SC_PARTY_FIGHT_REQUEST, MessageBuilder().u8(0).u32(5).u32(400000010).u32(0).u32(0).u32(50000)},
                {SC_PARTY_FIGHT_REQUEST, MessageBuilder().u8(0).u32(6).u32(400000011).u32(0).u32(0).u32(70000)},
                {SC_PARTY_FIGHT_START, MessageBuilder().str("Bob").str("Hero")},
                {SC_PARTY_FIGHT_RESULT, MessageBuilder().str("Bob").u32(100000)},
                {SC_GUILD_WAR_ENEMY, MessageBuilder().u32(88)}})},
        {"war_list_claimed_cut", input({{SC_GUILD_WAR_NPC_LIST, MessageBuilder().raw(cut)}})},
        {"war_query_claimed", input({{SC_GUILD_WAR_QUERY, hugeQuery}})},
        {"war_notices", input(notices)},
        {"war_scores", input({{SC_STRONGEST_GUILD_WAR_SCORE,
                               MessageBuilder().u32(1).u32(2).str("").u32(3).str("").u32(4).str("").u16(5)},
                              {SC_STRONGEST_GUILD_WAR_SCORE,
                               MessageBuilder().u32(1).u32(2).str("First").u32(3).str("").u32(4).str("Third").u16(5)},
                              {SC_STRONGEST_GUILD_WAR_REWARD, MessageBuilder().u8(10).u32(0)},
                              {SC_STRONGEST_GUILD_WAR_APPLY, MessageBuilder().u8(7)}})},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

// Results cut short, on the dispatcher's registry: each message cut before the fields its handler
// acts on, at its fields' edges; the trade's in a trade with 400000010 whose offer holds a ring in
// slot 0, the trade money's in a trade with 400000010.
bool WriteCutResultSeeds(const std::filesystem::path& root)
{
    using quortest::MessageBuilder;
    constexpr std::uint32_t own = 400000001;
    constexpr std::uint32_t bob = 400000010;
    // The offer puts the ring in slot 0 of Bob's side, so the later removals find an item to
    // remove.
    const MessageBuilder offer =
        MessageBuilder().u8(0).u32(bob).u8(0).u8(0).u8(1).u8(0).u32(78).u32(1).raw(QuorTools::BuildItem(Ring(6002)));
    // The message cut at each of the given lengths.
    auto cuts = [](std::vector<std::pair<WORD, MessageBuilder>>& out, WORD opcode, const MessageBuilder& body,
                   std::initializer_list<std::size_t> lengths) {
        // Each length yields one message with the same opcode, cut to that length, in the order
        // given.
        for (std::size_t length : lengths)
            out.emplace_back(opcode, body.Cut(length));
    };
    // trade opens a trade with Bob and adds the offer first, so the cut removals below act inside
    // that trade.
    std::vector<std::pair<WORD, MessageBuilder>> trade = {{SC_TRADE_START, MessageBuilder().u8(0).u32(bob)},
                                                          {SC_TRADE_ADD_ITEM, offer}};
    // The lengths 0, 1, 5 and 6 stop before the result byte, after it, after Bob's 32-bit id, and
    // after the next byte.
    cuts(trade, SC_TRADE_REMOVE_ITEM, MessageBuilder().u8(0).u32(bob).u8(0).u8(0).u8(0).u8(0).u32(0).u32(0),
         {0, 1, 5, 6});
    cuts(trade, SC_TRADE_REMOVE_ITEM, MessageBuilder().u8(0).u32(own).u8(0).u8(0), {0, 3, 6});
    cuts(trade, SC_TRADE_START, MessageBuilder().u8(0).u32(own), {0, 1, 4});
    std::vector<std::pair<WORD, MessageBuilder>> items;
    cuts(items, SC_IMBUE_PUT, MessageBuilder().u8(0), {0});
    // The lengths 0, 1 and 2 fall at byte edges, and 6 falls after the 32-bit value. Length 5
    // stops inside that value.
    cuts(items, SC_IMBUE, MessageBuilder().u8(0).u8(3).u32(0xFFFFFFFEu).str("Gem").u8(4), {0, 1, 2, 5, 6});
    cuts(items, SC_IMBUE, MessageBuilder().u8(13).u8(0).u32(0).str("Gem").u8(4), {1, 6, 9, 13});
    cuts(items, SC_COMBINE, MessageBuilder().u8(0).u8(2).u32(7), {0, 1, 2, 5});
    cuts(items, SC_STORE_SET_PRICE, MessageBuilder().u8(0).u32(500), {0, 1, 4});
    cuts(items, SC_STORE_OPEN, MessageBuilder().u8(0).u8(1), {0, 1});
    // The lengths 0, 1, 5 and 13 fall after the result and the three 32-bit values; 16 reaches
    // into the text "G".
    cuts(items, SC_STORE_WITHDRAW, MessageBuilder().u8(0).u32(9000).u32(1000).u32(500).str("G"), {0, 1, 5, 13, 16});
    cuts(items, SC_STORE_BUY, MessageBuilder().u8(0), {0});
    std::vector<std::pair<WORD, MessageBuilder>> community;
    cuts(community, SC_GUILD_CREATE, MessageBuilder().u8(0).u32(7).str("Guild"), {0, 1, 5, 7});
    cuts(community, SC_GUILD_CLOSE, MessageBuilder().u8(0), {0});
    cuts(community, SC_LUCKY_TAG_CHECK, MessageBuilder().u8(0).u8(1).u32(3000), {0, 1, 2, 5});
    // 0, 4, 8 and 9 fall at the edges of Bob's id, the zero and the result byte, leaving out the
    // last byte.
    cuts(community, SC_PARTY_INVITE, MessageBuilder().u32(bob).u32(0).u8(0).u8(0), {0, 4, 8, 9});
    cuts(community, SC_PARTY_CREATE, MessageBuilder().u32(77).u32(own).u8(0), {0, 4, 8});
    // money opens its own trade with Bob, so the cut money messages act inside a trade.
    std::vector<std::pair<WORD, MessageBuilder>> money = {{SC_TRADE_START, MessageBuilder().u8(0).u32(bob)}};
    // The lengths 0, 1 and 5 stop before the result, after it and after Bob's id. Length 8 stops
    // inside the amount.
    cuts(money, SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(bob).u32(1000), {0, 1, 5, 8});
    const std::vector<std::uint8_t> member =
        MessageBuilder().u32(bob).u8(0).str("Bob").u16(40).u16(400).u16(800).u16(90).u16(100).Body();
    // The party join starts with a zero 32-bit value; cuts at 4, 8 and 9 fall after it, after
    // Bob's id and after the slot byte.
    cuts(money, SC_PARTY_JOIN, MessageBuilder().u32(0).raw(member), {0, 4, 8, 9, 15, 23});
    cuts(money, SC_PARTY_MEMBER_ADD, MessageBuilder().u32(77).u8(1).u8(1).raw(member).u32(3), {0, 4, 5});
    std::vector<std::pair<WORD, MessageBuilder>> results;
    // Ten opcodes sent with empty bodies, each with no result byte at all.
    for (WORD opcode : {SC_LUCKY_TAG_BUY, SC_STORE_SET_PHRASE, SC_STORE_REMOVE_ITEM, SC_SELLING_TAG, SC_COMBINE_KIND25,
                        SC_COMBINE_MODE, SC_COMBINE_EVENT, SC_COMBINE_KIND18, SC_COMBINE_SPECIAL, SC_COMBINE_KIND29})
        results.emplace_back(opcode, MessageBuilder());
    // Lengths 4 and 7 both stop inside the first 64-bit value.
    cuts(results, SC_LUCKY_TAG_PRIZE, MessageBuilder().u64(5000000).u64(0), {4, 7});
    cuts(results, SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(0).u32(3000), {1, 4});
    // The five streams share the InWorldMessages framing and go into handlers_dispatch with the
    // other handler seeds.
    const Seeds seeds = {
        {"results_cut_trade", InWorldMessages(trade)},
        {"results_cut_imbue_store", InWorldMessages(items)},
        {"results_cut_guild_party_lucky_tag", InWorldMessages(community)},
        {"results_cut_trade_money_party", InWorldMessages(money)},
        {"results_cut_lucky_tag_store_combine", InWorldMessages(results)},
    };
    return WriteSeeds(root / "handlers_dispatch", seeds);
}

int main(int argc, char** argv)
{
    // Exactly one argument, the corpus folder; anything else prints the usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    using namespace QuorTools;
    // bars is 8 by 4 and ramp 4 by 4 with the colour 0x3080C0. Each image format below encodes one
    // of them.
    const TestImage bars = ColourBars(8, 4);
    const TestImage ramp = AlphaRamp(4, 4, 0x3080C0);
    // Eighteen images: BMP at four depths and two RLE forms, TGA, PNG, JPEG and DDS, and three
    // damaged files.
    const Seeds images = {
        {"bmp8.bmp", EncodeBmp(bars, 8)},
        {"bmp16.bmp", EncodeBmp(bars, 16)},
        {"bmp24.bmp", EncodeBmp(bars, 24)},
        {"bmp32.bmp", EncodeBmp(bars, 32)},
        {"bmp_rle8.bmp", EncodeBmpRle(bars, 8, 0xFF0000FFu)},
        {"bmp_rle4.bmp", EncodeBmpRle(bars, 4)},
        {"tga8.tga", EncodeTga(bars, 8, false)},
        {"tga24_rle.tga", EncodeTga(bars, 24, true)},
        {"tga32.tga", EncodeTga(ramp, 32, false)},
        {"png_grey.png", EncodePng(bars, PngLayout::Grey)},
        {"png_rgba.png", EncodePng(ramp, PngLayout::Rgba)},
        {"png_palette_alpha.png", EncodePng(ramp, PngLayout::PaletteAlpha)},
        {"jpeg.jpg", EncodeJpeg(bars, 75)},
        {"dds_dxt1.dds", EncodeDds(bars, DdsLayout::DXT1)},
        {"dds_argb_mips.dds", EncodeDds(ramp, DdsLayout::A8R8G8B8, 3)},
        {"jpeg_undefined_huffman.jpg", JpegWithUndefinedHuffmanTable(true)},
        {"png_bad_distance.png", PngWithInvalidDistance()},
        {"truncated.tga", TruncatedTga(SolidImage(64, 64, 0xFF112233), 32, 2)},
    };
    // The skin as the build compiles it into Quor, a picture cut short, and the damaged files
    // (BMP and PNG are what the launcher decodes; the others must be refused).
    Seeds skin;
    // Each skin picture is saved as skin<id>.bmp. Only id 154 is encoded at 32 bits; all others
    // use 24.
    for (const SkinImage& piece : LauncherSkinImages())
        skin.emplace_back("skin" + std::to_string(piece.id) + ".bmp",
                          EncodeBmp(piece.image, piece.id == 154 ? 32 : 24));
    // A 16 by 16 BMP cut to half its bytes gives the picture cut short.
    std::vector<std::uint8_t> cut = EncodeBmp(ColourBars(16, 16), 24);
    cut.resize(cut.size() / 2);
    skin.emplace_back("truncated.bmp", std::move(cut));
    // Nine of the images above are copied into the skin folder under their own names. The inner
    // loop finds each one by name, and a name not found adds nothing.
    for (const char* name :
         {"bmp8.bmp", "bmp16.bmp", "bmp32.bmp", "bmp_rle8.bmp", "png_rgba.png", "png_palette_alpha.png",
          "png_bad_distance.png", "jpeg_undefined_huffman.jpg", "truncated.tga"}) {
        for (const auto& [seedName, bytes] : images) {
            if (seedName == name)
                skin.emplace_back(seedName, bytes);
        }
    }
    // Two tones, one mono at 8000 and one stereo at 11025, feeding the 16-bit and 8-bit wave
    // seeds.
    const std::vector<float> tone = SineTone(800, 1, 8000, 440.0, 0.5);
    const std::vector<float> stereo = SineTone(400, 2, 11025, 660.0, 0.5);
    const Seeds sounds = {
        {"mono16.wav", MakeWave16(tone, 1, 8000)},
        {"stereo16.wav", MakeWave16(stereo, 2, 11025)},
        {"mono8.wav", MakeWave8(tone, 1, 8000)},
    };
    // The cut-result seeds are written first and fail on their own, before any other folder is
    // written.
    if (!WriteCutResultSeeds(root))
        return 1;
    // The folders are written in this order. The && chain stops at the first failure and returns
    // 1, so every folder after it is left unwritten.
    return WriteSeeds(root / "texture_file", images) && WriteSeeds(root / "sound_sample", sounds) &&
                   WriteSeeds(root / "launcher_skin", skin) && WriteMapSeeds(root) && WriteZipSeeds(root) &&
                   WriteMapAttributeSeeds(root) && WriteEffectSeeds(root) && WriteHandlerSeeds(root) &&
                   WriteCombatSeeds(root) && WriteOwnStatusSeeds(root) && WriteOwnPetSeeds(root) &&
                   WriteChatSeeds(root) && WriteObjectMoveSeeds(root) && WriteNameCodeSeeds(root) &&
                   WriteChatPartySeeds(root) && WriteItemReplySeeds(root) && WriteQuestSeeds(root) &&
                   WriteGuildSeeds(root) && WriteGuildServiceSeeds(root) && WriteGuildWarSeeds(root) &&
                   WriteTradeStoreSeeds(root) && WriteMailSeeds(root) && WriteShopSeeds(root)
               ? 0
               : 1;
}

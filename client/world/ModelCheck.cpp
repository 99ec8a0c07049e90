/*
 * Turns an index row into a character, mesh and texture triple, then checks that each level
 * resolves in the engine's character resources.
 */
#include "world/ModelCheck.h"

#include "QuorGameEngine/Character.h"
#include "data/IndexTable.h"

ModelRef RowModel(const sIndexRecord* row)
{
    return row != nullptr ? ModelRef{row->GetInt(1), row->GetInt(2), row->GetInt(3)} : ModelRef{};
}

bool ModelExists(const ModelRef& model)
{
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(model.charId);
    if (character == nullptr)
        return false;
    QuorGameEngine::Res_Mesh* mesh = character->GetMesh(model.mesh);
    // A miss at any level gives false.
    return mesh != nullptr && mesh->GetTexture(model.texture) != nullptr;
}

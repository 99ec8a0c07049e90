// A model as a table row names it (character, mesh, texture) and whether the packages hold it.
#pragma once

struct sIndexRecord;

struct ModelRef {
    int charId = 0;
    int mesh = 0;
    int texture = 0;
};

// Int columns 1, 2 and 3 of the row; all zero without a row.
ModelRef RowModel(const sIndexRecord* row);
// The character, its mesh and the mesh's texture are all in the packages.
bool ModelExists(const ModelRef& model);

// The window handler table's rows.
#pragma once

// Fills the table once (intro scene, loading step); an entry already present stays.
void RegisterUIEventHandlers();

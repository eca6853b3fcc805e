// Colour templates of the board's pieces: for the slot template "templates/board/slot.json" and the
// colour "materials/red.json", "templates/board/slot-red.json" is an instance of the slot painted
// red. A level written by the authoring tools stores each piece as an instance of the colour
// template of its template and colour where that file exists, so a piece line holds only its place,
// its colour index and its edges; without the file it stays an instance of the plain template.
//
// Guide:
//   MakeColourTemplates(builder, palette, content, error);   // once, for the colours in use
//   builder.Save();  LinkToColourTemplates(builder, content);  WriteTemplate(...);
//
// Does not: change what any piece holds (the objects are the same either way; only how the writer
// tells them changes).
#pragma once

#include <string>
#include <vector>

#include "engine/content/Content.h"

class LevelBuilder;
struct MaterialConfig;

namespace tintbox::board {

// "templates/board/slot.json" + "materials/red.json" -> "templates/board/slot-red.json".
std::string ColourTemplateFile(const std::string& pieceTemplate, const std::string& material);

// Writes the colour templates of the builder's slot and border templates for each colour (files
// under the content root). False with the error when one cannot be written.
bool MakeColourTemplates(const LevelBuilder& builder,
                         const std::vector<const MaterialConfig*>& colours,
                         engine::content::Content& content, std::string& error);

// Links every piece of `items` to the colour template of its template (slot or border, by name as
// Grid names them) and its authoring colour, where the file exists and the piece has the
// template's shape. Returns how many were linked.
int LinkToColourTemplates(LevelBuilder& builder, engine::content::Content& content);

}  // namespace tintbox::board

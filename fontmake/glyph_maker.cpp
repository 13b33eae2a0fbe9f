/*
 * Installs one character's polygons, read from a TLC drawing, into a font file at a chosen code,
 * and tells the user each step in message boxes. InstallRound first reads the font file, creating
 * and writing an empty one when it is missing and the user agrees. It then finds the TLC file,
 * checks the code, installs the glyph while collecting its trouble lines, and writes the font file
 * back. Every stop returns NotChanged; only a completed write returns Installed.
 */
#include "fontmake/glyph_maker.h"

#include "editor/tlc/run.h"
#include "fontmake/glyph_table.h"
#include "platform/os/path.h"
#include "utilib/file_kind.h"

namespace fontmake {

namespace {

using tlc::UpperCase;

tell::Answer Box(tell::Talk& ui, std::string_view text,
                      tell::Buttons buttons = tell::Buttons::Ok) {
  return ui.Box(kCaption, text, buttons);
}

// The TLC file as named; a name without an extension also finds NAME.TLC, which is what the
// file list offers.
std::string FindTlcFile(const std::string& name) {
  if (os::FileExists(name)) return name;
  // A ':' counts as a separator, so a drive prefix acts like a folder.
  const std::size_t slash = name.find_last_of("\\/:");
  const std::size_t dot = name.rfind('.');
  // A dot before the last separator belongs to a folder name: C:\FONTS.D\A has no extension, so
  // C:\FONTS.D\A.TLC is tried.
  if ((dot == std::string::npos || (slash != std::string::npos && dot < slash)) && os::FileExists(name + ".TLC"))
    return name + ".TLC";
  // A name with its own extension that does not exist gives "", as does a missing NAME.TLC.
  return {};
}

}  // namespace

int FieldCharacter(std::string_view field) {
  // Read as unsigned so that characters above 127 give 128..255, never a negative code.
  return field.empty() ? 0 : static_cast<unsigned char>(field[0]);
}

RoundResult InstallRound(const GlyphRequest& request, tell::Talk& ui) {
  db::FontTable table;
  switch (ReadFontFile(request.fontPath, table)) {
    case -1:
      Box(ui, "Font File is the Wrong Length ... Erase it");
      return RoundResult::NotChanged;
    case 0:
      // Cancel makes no file and installs nothing: back to the dialog.
      if (Box(ui, "Font File is Missing ... New File will be Created", tell::Buttons::OkCancel) !=
          tell::Answer::Ok)
        return RoundResult::NotChanged;
      ClearFontTable(table);
      // The cleared table is written at once, so the new file exists even if a later step of this
      // round stops.
      if (WriteFontFile(request.fontPath, table) != 1) {
        Box(ui, "Font File can't be Written");
        return RoundResult::NotChanged;
      }
      break;
    default:
      break;
  }

  // The name is upper-cased before the lookup, so the path found is the upper-cased one.
  const std::string tlc = FindTlcFile(UpperCase(request.tlcName));
  if (tlc.empty()) {
    Box(ui, "Character TLC File is Missing");
    return RoundResult::NotChanged;
  }
  // A code below kFirstCode stops the round with no message.
  if (request.code < kFirstCode) return RoundResult::NotChanged;
  // Codes above 127 have no slot in the table.
  if (request.code > kLastCode) {
    Box(ui, utilib::Format("Character Code %d has no Place in the Font File", request.code));
    return RoundResult::NotChanged;
  }

  std::string trouble;
  const InstallReport r = InstallGlyph(table, request.code, tlc, [&](std::string_view line) {
    // A line already found anywhere in trouble is dropped, so repeated lines show once; the kept
    // lines are joined with newlines.
    if (trouble.find(line) == std::string::npos) trouble += std::string(trouble.empty() ? "" : "\n") + std::string(line);
  });
  // FindTlcFile found the file, but InstallGlyph could not open it.
  if (!r.opened) {
    Box(ui, "Character TLC File is Missing");
    return RoundResult::NotChanged;
  }
  if (!r.tlc) {
    Box(ui, utilib::NotOfKindText(tlc, "a TLC File"));
    return RoundResult::NotChanged;
  }
  Box(ui, utilib::Format("%d Polygons with %d Vertices\nAssigned to Character %c (%d)", r.headerPaths,
                         static_cast<int>(r.headerVertices), request.code, request.code));
  if (!trouble.empty()) Box(ui, trouble);
  // The installed glyph reaches the font file only here.
  if (WriteFontFile(request.fontPath, table) != 1) {
    Box(ui, "Font File can't be Written");
    return RoundResult::NotChanged;
  }
  return RoundResult::Installed;
}

}  // namespace fontmake

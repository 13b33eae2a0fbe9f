/*
 * Fills an ImportSettings with the slot defaults and turns the slot texts into the typed values
 * the importer uses. SetImportDefaults copies the twelve default texts and the default templates,
 * then calls NormaliseImport. NormaliseImport upper-cases every slot, rewrites some slots to their
 * normalised form, and sets the typed fields from them. A number slot whose text cannot be read is
 * recorded in refused and leaves its typed field as it was.
 */
#include "convert/cif/import_settings.h"

#include <cmath>

#include "convert/cif/export_settings.h"
#include "convert/cif/text_template.h"
#include "utilib/layer_filter.h"
#include "editor/tlc/stream.h"
#include "editor/tlc/run.h"
#include "platform/os/path.h"
#include "utilib/file_kind.h"
#include "utilib/job.h"
#include "utilib/layer_filter.h"

namespace cif {

namespace {

const char* const kDefaults[kImportSlots] = {
    "???.cif", "", "???", "", "20.", "9", "N", "N", "Y", kDefaultTemplate, "10", kImportReport};

}  // namespace

void SetImportDefaults(ImportSettings& s) {
  for (int i = 0; i < kImportSlots; ++i) s.slots[i] = kDefaults[i];
  s.templates = DefaultTemplates();
  NormaliseImport(s);
}

void NormaliseImport(ImportSettings& s) {
  std::vector<std::string>& v = s.slots;
  for (std::string& slot : v) utilib::UpperCase(slot);
  s.templates.resize(kTemplateCount);

  v[kImpCifFile] = utilib::InputFileName(v[kImpCifFile], ".CIF");
  s.cifFile = v[kImpCifFile];
  s.cellFile = v[kImpCellFile];
  // An empty layer slot means the layer list is read from the CIF file itself.
  s.layerFile = v[kImpLayerFile].empty() ? s.cifFile : v[kImpLayerFile];

  if (!v[kImpTlcFolder].empty()) v[kImpTlcFolder] = tlc::NormaliseFolder(v[kImpTlcFolder]);
  s.tlcFolder = tlc::NormaliseFolder(v[kImpTlcFolder]);

  if (v[kImpScale].empty()) {
    s.scale = 0;
    // Scale 0 makes each symbol use its own CIF scale, so an earlier refusal of this field is
    // cleared.
    s.refused.Drop("MERO Units per um");
  } else if (const std::optional<double> typed = s.refused.Real("MERO Units per um", v[kImpScale])) {
    double scale = std::fabs(*typed);
    // A negated comparison also catches NaN; for example "-0.001" becomes 0.001 and then 0.01.
    if (!(scale >= 0.01)) scale = 0.01;
    if (scale > 100) scale = 100;
    s.scale = scale;
    // Writes the clamped value back, so the slot shows what is used.
    v[kImpScale] = utilib::Format("%.7g", scale);
  }

  ForceLeadingDigit(v[kImpNameDigit]);
  // An empty slot gives 0, which turns off cell-name commands.
  s.nameDigit = v[kImpNameDigit].empty() ? 0 : v[kImpNameDigit][0];

  s.closeOpenPoly = utilib::IsSettingYes(v[kImpCloseOpenPoly]);
  s.inlinePaths = utilib::IsSettingYes(v[kImpInlinePaths]);
  s.makeRef = utilib::IsSettingYes(v[kImpMakeRef]);

  ForceLeadingDigit(v[kImpTemplate]);
  s.textTemplate = v[kImpTemplate];

  if (const std::optional<double> typed = s.refused.Real("Default Text Size", v[kImpTextSize])) {
    double size = *typed;
    if (!(size >= 0.1)) size = 0.1;
    if (size > 100) size = 100;
    s.textSize = size;
    v[kImpTextSize] = utilib::FormatG(size);
  }

  if (v[kImpReportFile].empty()) v[kImpReportFile] = kImportReport;
  s.reportFile = v[kImpReportFile];
}

}  // namespace cif

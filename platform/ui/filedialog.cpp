// The file-open dialog: Qt's own (never the desktop's), run by our modal loop. A scripted answer types
// the name and presses Ok; the name must then lead to a file when the dialog asks for one.
#include "platform/ui/filedialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "platform/os/path.h"
#include "platform/ui/internal.h"
#include "platform/ui/program.h"

namespace ui {

using namespace detail;

namespace {

// "*.pcx" finds "X_1_1.PCX" too.
QString CaseBlind(const std::string& patterns) {
  // Each letter becomes a bracket class of both its cases, so "*.pcx" turns into "*.[pP][cC][xX]";
  // other characters pass through unchanged.
  QString out;
  for (char c : patterns) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      out += QString("[%1%2]").arg(QChar(std::tolower(c))).arg(QChar(std::toupper(c)));
    } else {
      out += QChar(c);
    }
  }
  // Qt separates the patterns inside one filter's parentheses with spaces, so "*.a;*.b" becomes
  // "*.[aA] *.[bB]".
  out.replace(';', ' ');
  return out;
}

}  // namespace

bool ChooseFileToOpen(const OpenFileOptions& options, std::string& path) {
  EnsureApp();
  QString folder = options.folder.empty() ? QDir::currentPath() : Q(os::NativePath(options.folder));
  // The dialog has no parent, so it is deleted by hand after the loop; the QPointer lets the
  // lambdas test whether it still exists.
  QPointer<QFileDialog> fd = new QFileDialog(nullptr, Q(options.title), folder);
  // The scripted Ok and the column layout find child widgets by the object names "fileNameEdit"
  // and "treeView", which only Qt's widget-based dialog has.
  fd->setOption(QFileDialog::DontUseNativeDialog);
  fd->setAcceptMode(QFileDialog::AcceptOpen);
  // With mustExist, the dialog itself refuses a user's Ok on a name that leads to no file.
  fd->setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& [description, patterns] : options.filters)
    filters << Q(description) + " (" + CaseBlind(patterns) + ")";
  if (!filters.isEmpty()) fd->setNameFilters(filters);
  if (!options.defaultExtension.empty()) fd->setDefaultSuffix(Q(options.defaultExtension));
  // Size, type and date are shown whole, whatever the files; the name takes the room left, and the
  // dialog opens wide enough for a name beside them (the placing keeps it on the screen).
  fd->setViewMode(QFileDialog::Detail);
  if (auto* tree = fd->findChild<QTreeView*>("treeView")) {
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    for (int c = 0; c < header->count(); ++c)
      header->setSectionResizeMode(c, c == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  // The size only grows: a 600x500 dialog becomes 760x500.
  fd->resize(std::max(fd->width(), 760), std::max(fd->height(), 440));

  Record* ownerTop = TopOf(options.owner);
  Wnd ownerHandle = ownerTop ? ownerTop->handle : 0;
  // True only when the owner was enabled, so an owner that was already disabled is not re-enabled
  // afterwards.
  bool disabled = ownerTop && ownerTop->enabled;
  if (disabled) Enable(ownerHandle, false);

  ModalFrame frame;
  frame.name = "OPENFILE";
  std::string chosen;
  // Only the first ending counts; a later finished signal, cancel or forced end leaves the
  // recorded result alone.
  auto end = [&](int result) {
    if (frame.ended) return;
    frame.ended = true;
    frame.result = result;
  };
  // A nonzero r means the dialog was accepted; the first selected file is taken as the answer.
  QObject::connect(fd, &QDialog::finished, fd, [&, fd](int r) {
    if (r && fd && !fd->selectedFiles().isEmpty()) chosen = B(fd->selectedFiles().front());
    end(r ? 1 : 0);
  });
  frame.apply = [&, fd](const Action& a, std::string& error) {
    if (!fd) return false;
    if (a.kind == Action::Kind::Set && a.id == kOpenFileName) {
      if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit")) edit->setText(Q(a.text));
      return true;
    }
    if (a.kind == Action::Kind::Press && a.id == kIdCancel) {
      end(0);
      return true;
    }
    if (a.kind == Action::Kind::Press && a.id == kIdOk) {
      auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
      std::string typed = edit ? B(edit->text()) : std::string();
      if (typed.empty()) {
        error = "no file name";
        return false;
      }
      // Names starting with a slash or backslash, or with a drive colon at index 1, are kept as
      // they are; "maps/a" typed in /home/x becomes "/home/x/maps/a".
      std::string full = typed[0] == '/' || typed[0] == '\\' || (typed.size() > 1 && typed[1] == ':')
                             ? typed
                             : B(fd->directory().absolutePath()) + "/" + typed;
      // The extension is added only when the last path part has no dot: "maps/a" becomes
      // "maps/a.pcx", while "a.b" is left unchanged.
      if (!options.defaultExtension.empty() && full.find('.', full.find_last_of("/\\") + 1) == std::string::npos)
        full += "." + options.defaultExtension;
      std::string native = os::NativePath(full);
      if (native.empty()) native = full;
      if (options.mustExist && !os::FileExists(native)) {
        error = "no file " + full;
        return false;
      }
      chosen = native;
      end(1);
      return true;
    }
    error = "the file dialog takes set 100, press ok and press cancel";
    return false;
  };
  frame.cancel = [&] { end(0); };
  frame.forceEnd = [&] { end(0); };

  // The frame lives on this stack, so it must stay registered only while RunModal runs.
  S().modals.push_back(&frame);
  LogLine("dialog OPENFILE");
  fd->show();
  PlaceCentred(fd, "OPENFILE", options.owner);
  DriverDialogOpened(frame, false);
  RunModal(frame);
  delete fd.data();
  // The owner may have been destroyed during the loop, so it is looked up again before it is
  // re-enabled.
  if (disabled && Find(ownerHandle)) Enable(ownerHandle, true);
  // On cancel, `path` keeps whatever the caller had in it.
  if (frame.result) path = chosen;
  return frame.result != 0;
}

}  // namespace ui

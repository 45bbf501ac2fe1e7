#include "platform/ui/UserSeam.h"
#include "platform/rtl/ResStrings.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cmath>

namespace {

// The desktop's mail handler: it opens the user's mail program with a new message.
const char* const MailHandler = "xdg-email";

IUserSeam* GInstalled = nullptr;

// The window a dialog opens on. A window already hidden (a form being released, whose freeing is
// on its way) is not one: the dialog would go with it.
QWidget* ActiveWindow() {
  Forms::EnsureToolkit();
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

// A dialog of the seam, made on the heap rather than on the stack of the call that waits for its
// answer: the window it opens on frees its children when it goes, and it may go while the dialog
// waits (a form freed from an event the dialog's loop runs). The dialog then answers as cancelled;
// otherwise it is freed at the end of the call.
template <class TDialog>
class TDialogOnWindow {
 public:
  template <class... A>
  explicit TDialogOnWindow(A&&... Args) : FDialog(new TDialog(std::forward<A>(Args)...)) {}
  ~TDialogOnWindow() { delete FDialog.data(); }
  TDialogOnWindow(const TDialogOnWindow&) = delete;
  TDialogOnWindow& operator=(const TDialogOnWindow&) = delete;
  TDialog* operator->() const { return FDialog.data(); }
  TDialog& operator*() const { return *FDialog; }
  // Runs the dialog: true where it was accepted and is still there to be read.
  bool Accepted() {
    const int result = FDialog->exec();
    return FDialog && result == QDialog::Accepted;
  }
  // Runs the dialog: false where it went with its window.
  bool Answered() {
    FDialog->exec();
    return !FDialog.isNull();
  }

 private:
  QPointer<TDialog> FDialog;
};

// A box or dialog opened while a stay-on-top form (the electrode editor) is shown
// would open beneath that form, out of sight, and hold the program modal.
void KeepAboveStayOnTopForms(QWidget& Dialog) {
  if (Forms::StayOnTopFormShown()) Dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

QMessageBox::Icon IconOf(TMsgDlgType Type) {
  switch (Type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn Button) {
  switch (Button) {
    case TMsgDlgBtn::mbYes:
    case TMsgDlgBtn::mbYesToAll: return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo:
    case TMsgDlgBtn::mbNoToAll: return QMessageBox::NoRole;
    case TMsgDlgBtn::mbOK:
    case TMsgDlgBtn::mbAll: return QMessageBox::AcceptRole;
    case TMsgDlgBtn::mbCancel:
    case TMsgDlgBtn::mbAbort: return QMessageBox::RejectRole;
    case TMsgDlgBtn::mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

// The icon of a message box of that kind, drawn once. The style finds its icons
// through the desktop's icon theme, whose files it reads on first use: a message
// that reports a lack of memory must not be the first to need them, so the
// icons are drawn when the toolkit starts.
QPixmap MessageIcon(QMessageBox::Icon Icon) {
  static QPixmap icons[5];
  const int index = static_cast<int>(Icon);
  if (Icon == QMessageBox::NoIcon || index < 0 || index >= 5) return {};
  if (icons[index].isNull()) {
    QStyle* style = QApplication::style();
    const QStyle::StandardPixmap kind = Icon == QMessageBox::Information ? QStyle::SP_MessageBoxInformation
                                        : Icon == QMessageBox::Warning   ? QStyle::SP_MessageBoxWarning
                                        : Icon == QMessageBox::Critical  ? QStyle::SP_MessageBoxCritical
                                                                         : QStyle::SP_MessageBoxQuestion;
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icons[index] = style->standardIcon(kind).pixmap(size, size);
  }
  return icons[index];
}

// A message box of that kind that needs no icon file when it opens.
void SetMessageIcon(QMessageBox& Box, TMsgDlgType Type) {
  const QPixmap icon = MessageIcon(IconOf(Type));
  if (!icon.isNull()) Box.setIconPixmap(icon);
}

// The notice box of that text still shown, or none.
QMessageBox* ShownNotice(const QString& Text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* shown = qobject_cast<QMessageBox*>(window);
    if (shown && shown->isVisible() && !shown->isModal() && shown->text() == Text) return shown;
  }
  return nullptr;
}

// The window of Form, else of the application's main form, once it has one.
QWidget* OwnerWindow(TForm* Form) {
  TForm* owner = Form ? Form : Application ? Application->GetMainForm() : nullptr;
  QWidget* widget = owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
  return widget ? widget->window() : nullptr;
}

// The Qt implementation: real dialogs for a person.
class TQtUserSeam : public IUserSeam {
 public:
  TModalResult ShowMessageBox(const TMessageRequest& Request) override {
    TDialogOnWindow<QMessageBox> box(QMessageBox::NoIcon, UiBridge::ToQ(Request.Caption), UiBridge::ToQ(Request.Text),
                                     QMessageBox::NoButton, ActiveWindow());
    SetMessageIcon(*box, Request.DlgType);
    std::vector<std::pair<QAbstractButton*, TModalResult>> buttons;
    QAbstractButton* escape = nullptr;
    for (size_t i = 0; i < Request.Buttons.size(); ++i) {
      TMsgDlgBtn b = Request.Buttons[i];
      QPushButton* button = box->addButton(UiBridge::ToQ(UserSeam::ButtonCaption(b)), RoleOf(b));
      buttons.emplace_back(button, UserSeam::ButtonResult(b));
      if (static_cast<int>(i) == Request.DefaultButton) box->setDefaultButton(button);
      if (b == TMsgDlgBtn::mbCancel || (b == TMsgDlgBtn::mbNo && !escape) || Request.Buttons.size() == 1)
        escape = button;
    }
    if (escape) box->setEscapeButton(escape);
    if (Request.Position) box->move(Request.Position->X, Request.Position->Y);
    KeepAboveStayOnTopForms(*box);
    if (!box.Answered()) return mrCancel;
    for (auto& [button, result] : buttons)
      if (box->clickedButton() == button) return result;
    return mrCancel;
  }

  void ShowNotice(const TMessageRequest& Request) override {
    Forms::EnsureToolkit();
    if (QMessageBox* shown = ShownNotice(UiBridge::ToQ(Request.Text))) {
      shown->raise();
      shown->activateWindow();
      return;
    }
    // Without a parent: a window the caller has disabled (during a run) would
    // disable the box with it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, UiBridge::ToQ(Request.Caption), UiBridge::ToQ(Request.Text),
                                QMessageBox::Ok);
    SetMessageIcon(*box, Request.DlgType);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowModality(Qt::NonModal);
    KeepAboveStayOnTopForms(*box);
    // Kept above its window by the window manager (a click into that window would
    // otherwise bury the box), though not disabled with it.
    box->winId();
    if (QWidget* owner = OwnerWindow(Request.Owner); owner && owner != box && box->windowHandle())
      box->windowHandle()->setTransientParent(owner->windowHandle());
    box->show();
    box->raise();
    box->activateWindow();
  }

  void EndNotice(const std::string& Text) override {
    if (QMessageBox* shown = ShownNotice(UiBridge::ToQ(Text))) shown->close();
  }

  std::optional<std::string> InputBox(const TInputRequest& Request) override {
    TDialogOnWindow<QInputDialog> dialog(ActiveWindow());
    dialog->setWindowTitle(UiBridge::ToQ(Request.Caption));
    dialog->setLabelText(UiBridge::ToQ(Request.Prompt));
    dialog->setTextValue(UiBridge::ToQ(Request.Default));
    // A question whose prompt line is empty stands in the caption alone: the box is
    // made wide enough for the caption to be read whole beside the frame's buttons.
    const int captionWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
    if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setMinimumWidth(captionWidth + 140);
    KeepAboveStayOnTopForms(*dialog);
    if (!dialog.Accepted()) return std::nullopt;
    return UiBridge::FromQ(dialog->textValue());
  }

  TModalResult ShowModal(TForm& Form) override { return Form.RunModalLoop(); }

  std::optional<TFileDialogResult> FileDialog(const TFileDialogRequest& Request) override {
    TDialogOnWindow<QFileDialog> dialog(ActiveWindow(), UiBridge::ToQ(Request.Title));
    QStringList filters;
    for (const auto& [description, patterns] : Request.Filters) {
      QString p = UiBridge::ToQ(patterns);
      p.replace(';', ' ');
      filters << UiBridge::ToQ(description) + " (" + p + ")";
    }
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    const bool save = Request.Kind == TFileDialogKind::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
      dialog->setFileMode(QFileDialog::AnyFile);
    else if (Request.MultiSelect)
      dialog->setFileMode(QFileDialog::ExistingFiles);
    else
      dialog->setFileMode(Request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The replace question is asked by the dialog's caller, about the name with the
    // extension of the chosen type, not about the name as typed.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!Request.InitialDir.empty()) dialog->setDirectory(UiBridge::ToQ(Request.InitialDir));
    if (!Request.FileName.empty()) dialog->selectFile(UiBridge::ToQ(Request.FileName));
    if (!Request.DefaultExt.empty()) dialog->setDefaultSuffix(UiBridge::ToQ(Request.DefaultExt));
    if (Request.NoPlacesBar) {
      dialog->setSidebarUrls({});
      if (auto* places = dialog->findChild<QWidget*>("sidebar")) places->hide();
    }
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
      dialog->selectNameFilter(filters[Request.FilterIndex - 1]);
    KeepAboveStayOnTopForms(*dialog);
    if (!dialog.Accepted() || dialog->selectedFiles().isEmpty()) return std::nullopt;
    TFileDialogResult result;
    for (const QString& f : dialog->selectedFiles()) result.Files.push_back(UiBridge::FromQ(f));
    const int chosen = static_cast<int>(filters.indexOf(dialog->selectedNameFilter()));
    result.FilterIndex = chosen >= 0 ? chosen + 1 : Request.FilterIndex;
    return result;
  }

  std::optional<TColorResult> ColorDialog(const TColorRequest& Request) override {
    for (int i = 0; i < 16 && i < static_cast<int>(Request.CustomColors.size()); ++i)
      QColorDialog::setCustomColor(i, UiBridge::ToQColor(Request.CustomColors[static_cast<size_t>(i)]));
    TDialogOnWindow<QColorDialog> dialog(UiBridge::ToQColor(Request.Color), ActiveWindow());
    if (!dialog.Accepted()) return std::nullopt;
    auto toColor = [](const QColor& c) {
      return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
    };
    TColorResult result;
    result.Color = toColor(dialog->selectedColor());
    for (int i = 0; i < 16; ++i) result.CustomColors.push_back(toColor(QColorDialog::customColor(i)));
    return result;
  }

  bool FontDialog(TFont& Font) override {
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, UiBridge::ToQFont(Font), ActiveWindow());
    if (!ok) return false;
    Font.SetName(UiBridge::FromQ(chosen.family()));
    const int pixels = chosen.pixelSize() > 0
                           ? chosen.pixelSize()
                           : static_cast<int>(std::lround(chosen.pointSizeF() * Font.GetPixelsPerInch() / 72.0));
    Font.SetHeight(-pixels);
    TFontStyles style;
    style.Set(fsBold, chosen.bold());
    style.Set(fsItalic, chosen.italic());
    style.Set(fsUnderline, chosen.underline());
    style.Set(fsStrikeOut, chosen.strikeOut());
    Font.SetStyle(style);
    return true;
  }

  std::optional<TPrintResult> PrintDialog(const TPrintRequest& Request) override {
    QPrinter printer;
    printer.setCopyCount(Request.Copies);
    TDialogOnWindow<QPrintDialog> dialog(&printer, ActiveWindow());
    if (Request.PageNumbers) {
      dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
      dialog->setMinMax(Request.MinPage, Request.MaxPage);
      printer.setFromTo(Request.FromPage, Request.ToPage);
    }
    if (!dialog.Accepted()) return std::nullopt;
    TPrintResult result;
    result.AllPages = printer.printRange() != QPrinter::PageRange;
    result.FromPage = result.AllPages ? Request.MinPage : printer.fromPage();
    result.ToPage = result.AllPages ? Request.MaxPage : printer.toPage();
    result.Copies = printer.copyCount();
    result.PrinterName = UiBridge::FromQ(printer.printerName());
    return result;
  }

  TMenuItem* PopupMenu(TPopupMenu& Menu, int X, int Y) override {
    Forms::EnsureToolkit();
    QMenu menu;
    std::map<QAction*, TMenuItem*> actions;
    Menus::FillQtMenu(&menu, Menu.Items(), &actions);
    QAction* chosen = menu.exec(QPoint(X, Y));
    auto it = actions.find(chosen);
    return it == actions.end() ? nullptr : it->second;
  }

  bool ShellOpen(const std::string& Target) override {
    Forms::EnsureToolkit();
    const QString t = UiBridge::ToQ(Target);
    QUrl url = QFileInfo::exists(t) ? QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath()) : QUrl::fromUserInput(t);
    return url.isValid() && QDesktopServices::openUrl(url);
  }

  bool StartProgram(const std::string& Program, const std::vector<std::string>& Arguments) override {
    QStringList args;
    for (const std::string& a : Arguments) args << UiBridge::ToQ(a);
    const QString program = QStandardPaths::findExecutable(UiBridge::ToQ(Program));
    return !program.isEmpty() && QProcess::startDetached(program, args);
  }

  bool MailAvailable() override { return !QStandardPaths::findExecutable(MailHandler).isEmpty(); }

  bool SendMail(const std::string& Attachment, const std::string& Subject) override {
    // The handler returns once the mail program has the message; it is started
    // detached so that a mail program started by it never holds this program up.
    return QProcess::startDetached(
        MailHandler, {"--utf8", "--subject", UiBridge::ToQ(Subject), "--attach", UiBridge::ToQ(Attachment)});
  }

  THttpResponse Http(const THttpRequest& Request) override {
    Forms::EnsureToolkit();
    THttpResponse response;
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(UiBridge::ToQ(Request.Url)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : Request.Headers)
      request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    QNetworkReply* reply = Request.Method == "HEAD" ? manager.head(request) : manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
      timedOut = true;
      reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(Request.TimeoutMs);
    // The person's input waits: no command may start while the request runs.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    response.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
      response.Headers[name.toLower().toStdString()] = value.toStdString();
    if (reply->isOpen()) response.Body = reply->readAll().toStdString();
    if (timedOut)
      response.Error = "no answer within " + std::to_string(Request.TimeoutMs) + " ms";
    else if (reply->error() != QNetworkReply::NoError)
      response.Error = UiBridge::FromQ(reply->errorString());
    delete reply;
    return response;
  }
};

}  // namespace

void UserSeam::PrepareMessageIcons() {
  for (QMessageBox::Icon icon :
       {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question})
    MessageIcon(icon);
}

IUserSeam& UserSeam::QtSeam() {
  static TQtUserSeam seam;
  return seam;
}

namespace {

bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Breaks every run of more than a line's width of characters without a blank.
std::string BreakLongWords(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  size_t run = 0;
  for (const char c : Text) {
    if (!ContinuesCharacter(c)) {
      if (c == ' ' || c == '\t' || c == '\n') {
        run = 0;
      } else if (run++ == UserSeam::MessageLineWidth) {
        out += '\n';
        run = 1;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string UserSeam::FitMessageText(const std::string& Text) {
  const std::string text = BreakLongWords(Text);
  std::string out;
  size_t lines = 0;  // the box's lines taken so far, each line wrapped at the width
  for (size_t start = 0;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    size_t characters = 0;
    for (size_t i = start; i < end; ++i) characters += ContinuesCharacter(text[i]) ? 0 : 1;
    const size_t shown = std::max<size_t>(1, (characters + MessageLineWidth - 1) / MessageLineWidth);
    if (lines + shown > MessageLines || (lines + shown == MessageLines && end < text.size())) {
      // The last line of the box: what fits of this line, and the mark of the rest.
      const size_t room = (MessageLines - lines) * MessageLineWidth - 1;
      size_t i = start, taken = 0;
      while (i < end && (ContinuesCharacter(text[i]) || taken < room)) taken += ContinuesCharacter(text[i++]) ? 0 : 1;
      return out + text.substr(start, i - start) + "\u2026";
    }
    out.append(text, start, end - start);
    lines += shown;
    if (end == text.size()) return out;
    out += '\n';
    start = end + 1;
  }
}

TModalResult IUserSeam::MessageBox(const TMessageRequest& Request) {
  const Graphics::TToolkitReserveGiven room;
  TMessageRequest fitted = Request;
  fitted.Text = UserSeam::FitMessageText(Request.Text);
  return ShowMessageBox(fitted);
}

IUserSeam& UserSeam::Current() { return GInstalled ? *GInstalled : QtSeam(); }

IUserSeam* UserSeam::Install(IUserSeam* Seam) {
  IUserSeam* previous = GInstalled;
  GInstalled = Seam;
  return previous;
}

std::string UserSeam::ButtonCaption(TMsgDlgBtn Button) {
  switch (Button) {
    case TMsgDlgBtn::mbYes: return ResStrings::Load(ResStrings::SMsgDlgYes);
    case TMsgDlgBtn::mbNo: return ResStrings::Load(ResStrings::SMsgDlgNo);
    case TMsgDlgBtn::mbOK: return ResStrings::Load(ResStrings::SMsgDlgOK);
    case TMsgDlgBtn::mbCancel: return ResStrings::Load(ResStrings::SMsgDlgCancel);
    case TMsgDlgBtn::mbAbort: return ResStrings::Load(ResStrings::SMsgDlgAbort);
    case TMsgDlgBtn::mbRetry: return ResStrings::Load(ResStrings::SMsgDlgRetry);
    case TMsgDlgBtn::mbIgnore: return ResStrings::Load(ResStrings::SMsgDlgIgnore);
    case TMsgDlgBtn::mbAll: return ResStrings::Load(ResStrings::SMsgDlgAll);
    case TMsgDlgBtn::mbNoToAll: return ResStrings::Load(ResStrings::SMsgDlgNoToAll);
    case TMsgDlgBtn::mbYesToAll: return ResStrings::Load(ResStrings::SMsgDlgYesToAll);
    case TMsgDlgBtn::mbHelp: return ResStrings::Load(ResStrings::SMsgDlgHelp);
  }
  return std::string();
}

TModalResult UserSeam::ButtonResult(TMsgDlgBtn Button) {
  switch (Button) {
    case TMsgDlgBtn::mbYes: return mrYes;
    case TMsgDlgBtn::mbNo: return mrNo;
    case TMsgDlgBtn::mbOK: return mrOk;
    case TMsgDlgBtn::mbCancel: return mrCancel;
    case TMsgDlgBtn::mbAbort: return mrAbort;
    case TMsgDlgBtn::mbRetry: return mrRetry;
    case TMsgDlgBtn::mbIgnore: return mrIgnore;
    case TMsgDlgBtn::mbAll: return mrAll;
    case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
    case TMsgDlgBtn::mbHelp: return mrNone;
  }
  return mrNone;
}

/*
 * Gives every terminal form a common base, plus a modal OK/Cancel variant. The constructor
 * installs an application-wide event filter, so each key pressed in the form or its controls first
 * reaches TeclaPrevia, and keyPressEvent swallows what is left. ApplicationMessageBox turns
 * Windows-style flags into a QMessageBox and turns the pressed button back into a Windows code,
 * unless an answering function was installed. Check boxes bound with VinculaCheckBox write "0"/"1"
 * into their dataset field when toggled. FormActivate reads the fields back into the check boxes
 * each time the window becomes active.
 */
#include "data/TfmApl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <typeinfo>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace {
// Shared by every form in the process. When set, no box is shown and its result is returned as the
// pressed button.
TfmApl::TRespostaCaixa g_resposta;

// The class name as written in the source ("std::runtime_error"), not the
// compiler's encoded form.
QString NomeDaClasse(const std::type_info &tipo) {
#if __has_include(<cxxabi.h>)
  int estado = 0;
  // __cxa_demangle returns a malloc'd buffer, so it is released with std::free. On failure the
  // compiler's own name is returned instead, e.g. for a demangler that rejects the input.
  char *nome = abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &estado);
  if (estado == 0 && nome) {
    const QString r = QString::fromLatin1(nome);
    std::free(nome);
    return r;
  }
  std::free(nome);
#endif
  return QString::fromLatin1(tipo.name());
}
} // namespace

TfmApl::TfmApl(const QString &pasta, QWidget *parent) : QDialog(parent), m_pasta(pasta) {
  // The form sees every key before its controls.
  qApp->installEventFilter(this);
}

TfmApl::~TfmApl() { qApp->removeEventFilter(this); }

// A default-constructed function clears the hook and brings back real boxes.
void TfmApl::DefineRespostaCaixa(TRespostaCaixa f) { g_resposta = std::move(f); }

bool TfmApl::LerTexto(const QString &nome, TDataSet &ds) const {
  return DataSetTexto::LerTexto(m_pasta, nome, ds);
}

bool TfmApl::GravarTexto(const QString &nome, TDataSet &ds) const {
  return DataSetTexto::GravarTexto(m_pasta, nome, ds);
}

void TfmApl::InicializaClientDataSet(TDataSet &ds) { DataSetTexto::InicializaClientDataSet(ds); }

int TfmApl::ApplicationMessageBox(const QString &mensagem, const QString &titulo, int flags) {
  if (g_resposta)
    return g_resposta(mensagem, titulo, flags);

  QMessageBox caixa(this);
  caixa.setTextFormat(Qt::PlainText); // host texts are never markup
  caixa.setText(mensagem);
  caixa.setWindowTitle(titulo);
  // The low nibble picks the buttons and the next one picks the icon: SimNao's MB_YESNO |
  // MB_ICONQUESTION is 0x24, so 0x24 & 0xF0 = 0x20 gives Question and 0x24 & 0x0F = 0x04 gives
  // Yes/No.
  switch (flags & 0xF0) {
  case MB_ICONERROR: caixa.setIcon(QMessageBox::Critical); break;
  case MB_ICONQUESTION: caixa.setIcon(QMessageBox::Question); break;
  case MB_ICONWARNING: caixa.setIcon(QMessageBox::Warning); break;
  case MB_ICONINFORMATION: caixa.setIcon(QMessageBox::Information); break;
  default: break;
  }
  // Pairs keep the Qt button and its Windows code together, so the pressed button can be mapped
  // back after exec().
  QList<QPair<QMessageBox::StandardButton, int>> botoes;
  switch (flags & 0x0F) {
  case MB_OKCANCEL: botoes = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
  case MB_YESNOCANCEL:
    botoes = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    break;
  case MB_YESNO: botoes = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
  default: botoes = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons todos;
  for (const auto &b : botoes)
    todos |= b.first;
  caixa.setStandardButtons(todos);
  // MB_DEFBUTTON2 only counts when there is a second button. With naoComFoco, SimNao passes 0x124,
  // so No (index 1) gets the focus; MB_OK | MB_DEFBUTTON2 falls back to OK (index 0).
  const int padrao = (flags & MB_DEFBUTTON2) && botoes.size() > 1 ? 1 : 0;
  caixa.setDefaultButton(botoes[padrao].first);
  const int r = caixa.exec();
  for (const auto &b : botoes)
    if (b.first == r)
      return b.second;
  // Reached when exec() returns no listed button. A Yes/No box then answers No and every other box
  // answers Cancel.
  return (flags & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
}

void TfmApl::AplMsg_Erro(const QString &mensagem) {
  ApplicationMessageBox(mensagem, windowTitle(), MB_OK | MB_ICONERROR);
}

void TfmApl::AplMsg_Exception(const std::exception &e) {
  // E.g. std::runtime_error("disco cheio") shows "Erro: std::runtime_error: disco cheio."
  AplMsg_Erro(QStringLiteral("Erro: %1: %2.")
                  .arg(NomeDaClasse(typeid(e)), QString::fromLocal8Bit(e.what())));
}

int TfmApl::SimNao(const QString &texto, const QString &titulo, bool naoComFoco) {
  int flags = MB_YESNO | MB_ICONQUESTION;
  if (naoComFoco)
    flags |= MB_DEFBUTTON2;
  return ApplicationMessageBox(texto, titulo.isEmpty() ? windowTitle() : titulo, flags);
}

QString TfmApl::GetStrNumerico(const QString &s) {
  // Keeps only ASCII digits and '-': "12.345-6/7" becomes "12345-67".
  QString r;
  for (QChar c : s)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
      r.append(c);
  return r;
}

QString TfmApl::RetirarEspacos(const QString &s) {
  QString r = s;
  // Only U+0020 is removed; tabs and other white space stay.
  r.remove(QLatin1Char(' '));
  return r;
}

void TfmApl::NextCampo() { focusNextChild(); }

void TfmApl::ColorBordaComponente(QWidget *controle, const QColor &cor, bool posicaoPadrao) {
  if (!controle || !controle->parentWidget())
    return;
  QWidget *pai = controle->parentWidget();
  // One frame per control, created on the first call and moved and restyled on later ones. The
  // reference into the hash stores the new frame in place.
  QFrame *&borda = m_bordas[controle];
  if (!borda) {
    borda = new QFrame(pai);
    borda->setObjectName(controle->objectName() + QStringLiteral("_borda"));
    // The frame lies over the parent, so mouse clicks must pass through it to whatever is under
    // it.
    borda->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QRect g = controle->geometry();
  // For a control at (10,20) sized 100x30, posicaoPadrao gives (11,15) sized 101x35; otherwise it
  // gives (9,19) sized 102x32, one pixel round every side.
  QRect r = posicaoPadrao ? QRect(g.left() + 1, g.top() - 5, g.width() + 1, g.height() + 5)
                          : QRect(g.left() - 1, g.top() - 1, g.width() + 2, g.height() + 2);
  // A hidden control gets a frame in the parent's background colour.
  const QColor usada = controle->isVisibleTo(pai) ? cor : pai->palette().window().color();
  borda->setGeometry(r);
  borda->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; background: %2; }")
                           .arg(usada.name(),
                                controle->palette().color(controle->backgroundRole()).name()));
  borda->setVisible(true);
  // Put below the control, so only its one-pixel edge shows around the control.
  borda->stackUnder(controle);
}

void TfmApl::VinculaCheckBox(QCheckBox *cb, TDataSet *ds, const QString &campo) {
  m_vinculos.append({cb, ds, campo});
  // The lambda keeps the raw dataset pointer, so ds must outlive the check box. Each toggle puts
  // the record in edit mode and writes the field at once.
  connect(cb, &QCheckBox::toggled, this, [ds, campo](bool marcado) {
    ds->Edit();
    ds->FieldByName(campo).SetAsString(marcado ? QStringLiteral("1") : QStringLiteral("0"));
  });
}

bool TfmApl::TeclaPrevia(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    NextCampo();
    return true;
  case Qt::Key_Escape:
    close();
    return true;
  default:
    return false;
  }
}

bool TfmApl::eventFilter(QObject *obj, QEvent *ev) {
  // Without the isWidgetType test, the static_cast below would be wrong for key events sent to
  // non-widget objects.
  if (ev->type() == QEvent::KeyPress && obj->isWidgetType()) {
    QWidget *w = static_cast<QWidget *>(obj);
    // Only keys meant for this form (the form itself or one of its controls),
    // and not while a modal dialog of its own is above it.
    if ((w == this || isAncestorOf(w)) && w->window() == this)
      return TeclaPrevia(static_cast<QKeyEvent *>(ev));
  }
  return QDialog::eventFilter(obj, ev);
}

void TfmApl::keyPressEvent(QKeyEvent *e) {
  // Keys are handled in TeclaPrevia; QDialog's own Enter/Escape handling
  // (default button, reject) would handle them a second time.
  e->accept();
}

void TfmApl::changeEvent(QEvent *ev) {
  // Fires on every activation, including when a box of the form's own closes, so bound check boxes
  // follow any change made to the fields meanwhile.
  if (ev->type() == QEvent::ActivationChange && isActiveWindow())
    FormActivate();
  QDialog::changeEvent(ev);
}

void TfmApl::FormActivate() {
  for (const TVinculo &v : m_vinculos) {
    // QPointer turns null once a check box is destroyed, so bindings to deleted check boxes are
    // skipped.
    if (!v.cb || !v.ds)
      continue;
    const bool estavaAberto = v.ds->Active();
    v.ds->Open();
    v.ds->Edit();
    TField f = v.ds->FieldByName(v.campo);
    if (f.AsString().isEmpty())
      f.SetAsString(QStringLiteral("0"));
    // setChecked emits toggled only when the state changes, and the bound lambda then writes the
    // same value back.
    v.cb->setChecked(f.AsString() == QLatin1String("1"));
    Q_UNUSED(estavaAberto); // an in-memory table stays open: closing it would lose the record
  }
}

// ---------------------------------------------------------------- TfmBaseCadItem

TfmBaseCadItem::TfmBaseCadItem(const QString &pasta, QWidget *parent) : TfmApl(pasta, parent) {
  setModal(true);
  // Closing deletes the dialog, so it is created with new and never used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto *layout = new QHBoxLayout(this);
  m_corpo = new QWidget(this);
  m_corpo->setObjectName(QStringLiteral("pnCorpo"));
  // The body takes all spare width; the button column keeps its natural width on the right.
  layout->addWidget(m_corpo, 1);
  auto *painel = new QWidget(this);
  painel->setObjectName(QStringLiteral("pnBotoes"));
  auto *colBotoes = new QVBoxLayout(painel);
  m_btOk = new QPushButton(QStringLiteral("&OK"), painel);
  m_btOk->setObjectName(QStringLiteral("btOk"));
  m_btCancelar = new QPushButton(QStringLiteral("&Cancelar"), painel);
  m_btCancelar->setObjectName(QStringLiteral("btCancelar"));
  colBotoes->addWidget(m_btOk);
  colBotoes->addWidget(m_btCancelar);
  // The stretch keeps the buttons at the top. Descendants insert extra buttons before it (index
  // 2).
  colBotoes->addStretch(1);
  layout->addWidget(painel);
  connect(m_btOk, &QPushButton::clicked, this, [this] {
    // A descendant keeps the dialog open by returning false, e.g. after showing why the data is
    // refused.
    if (VerificaErro())
      accept();
  });
  connect(m_btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmBaseCadItem::FormActivate() {
  TfmApl::FormActivate();
  // Runs after the check boxes are refreshed, so button states see the current field values.
  EstadoBotoes();
}

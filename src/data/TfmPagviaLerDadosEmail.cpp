/*
 * A modal paste box that keeps OK disabled while the text is empty. After it is accepted, the
 * caller reads getdadosemail, which splits the plain text at line feeds and asks ExtraiValor for
 * each label of Rotulos in turn. The result therefore has one entry per label, in Rotulos' order,
 * with an empty entry where a label is missing.
 */
#include "data/TfmPagviaLerDadosEmail.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Only the letters a to z are folded: accented letters compare as they are.
QString MaiusculasAZ(const QString &s) {
  // Subtracting 32 maps 'a' (97) to 'A' (65) and leaves every other character alone, so "Código:"
  // folds to "CóDIGO:" and a pasted "CÓDIGO:" does not match it.
  QString r = s;
  for (QChar &c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return r;
}
} // namespace

TfmPagviaLerDadosEmail::TfmPagviaLerDadosEmail(const QString &pasta, QWidget *parent)
    : TfmApl(pasta, parent) {
  setObjectName(QStringLiteral("fmPagviaLerDadosEmail"));
  setWindowTitle(QStringLiteral("Ler Dados do Email "));
  setModal(true);
  gbEmail = new QGroupBox(QStringLiteral("Copiar os dados do Email e Colar no Campo abaixo"), this);
  gbEmail->setObjectName(QStringLiteral("gbEmail"));
  edEmail = new QTextEdit(gbEmail);
  edEmail->setObjectName(QStringLiteral("edEmail"));
  edEmail->setAcceptRichText(false);
  (new QVBoxLayout(gbEmail))->addWidget(edEmail);
  btOk = new QPushButton(QStringLiteral("&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setEnabled(false);
  btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  auto *botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btOk);
  botoes->addWidget(btCancelar);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(gbEmail, 1);
  layout->addLayout(botoes);
  resize(560, 420);
  connect(edEmail, &QTextEdit::textChanged, this,
          [this] { btOk->setEnabled(!edEmail->toPlainText().isEmpty()); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

const QStringList &TfmPagviaLerDadosEmail::Rotulos() {
  static const QStringList rotulos = {QStringLiteral("Bandeira:"),
                                      QStringLiteral("Host WebService:"),
                                      QStringLiteral("Endereço WebService (contingência):"),
                                      QStringLiteral("Porta do WebService:"),
                                      QStringLiteral("Razão Social:"),
                                      QStringLiteral("CNPJ:"),
                                      QStringLiteral("Código da Loja:"),
                                      QStringLiteral("Número do Terminal:"),
                                      QStringLiteral("Senha:")};
  return rotulos;
}

QString TfmPagviaLerDadosEmail::ExtraiValor(const QStringList &linhas, const QString &rotulo) {
  // The label and each line are folded the same way, so "bandeira:" or "BANDEIRA:" in the e-mail
  // matches "Bandeira:".
  const QString procurado = MaiusculasAZ(rotulo);
  for (const QString &linha : linhas) {
    if (!MaiusculasAZ(linha).contains(procurado))
      continue;
    // The label is expected at the start of the line: its length is cut off.
    QString resto = linha.mid(rotulo.size());
    qsizetype ini = 0, fim = resto.size();
    // Codes up to 32 are trimmed at both ends, which also drops the '\r' left behind when the
    // paste has CR LF line ends, since the split is at '\n' alone.
    while (ini < fim && resto.at(ini).unicode() <= 32)
      ++ini;
    while (fim > ini && resto.at(fim - 1).unicode() <= 32)
      --fim;
    QString valor;
    // Characters outside 32..122 are dropped, not replaced: "São Paulo" becomes "So Paulo", and
    // '{', '|', '}' and '~' vanish too.
    for (qsizetype i = ini; i < fim; ++i) {
      const ushort u = resto.at(i).unicode();
      if (u >= 32 && u <= 122)
        valor.append(resto.at(i));
    }
    return valor;
  }
  return {};
}

QStringList TfmPagviaLerDadosEmail::getdadosemail() const {
  const QStringList linhas = edEmail->toPlainText().split(QLatin1Char('\n'));
  QStringList valores;
  for (const QString &rotulo : Rotulos())
    valores << ExtraiValor(linhas, rotulo);
  return valores;
}

bool TfmPagviaLerDadosEmail::TeclaPrevia(QKeyEvent *e) {
  // Enter in the text belongs to the text: pasted lines may be typed too.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edEmail)
    return false;
  // Every other key, and Enter outside the text, goes to the base dialog's handling.
  return TfmApl::TeclaPrevia(e);
}

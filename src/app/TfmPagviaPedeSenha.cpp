#include "app/TfmPagviaPedeSenha.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmPagviaPedeSenha::TfmPagviaPedeSenha(const QString &pasta, QWidget *parent)
    : TfmBaseCadItem(pasta, parent) {
  setObjectName(QStringLiteral("fmPagviaPedeSenha"));
  setWindowTitle(QStringLiteral("Solicitação de Senha"));

  gbDigiteSenha = new QGroupBox(QStringLiteral("Digite a Senha"), Corpo());
  gbDigiteSenha->setObjectName(QStringLiteral("gbDigiteSenha"));
  edSenha = new QLineEdit(gbDigiteSenha);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setEchoMode(QLineEdit::Password);
  // Every typed character shows as "*", whatever the style's own mask.
  edSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  (new QVBoxLayout(gbDigiteSenha))->addWidget(edSenha);
  auto *corpo = new QVBoxLayout(Corpo());
  corpo->setContentsMargins(0, 0, 0, 0);
  corpo->addWidget(gbDigiteSenha);
  corpo->addStretch(1);
  setFixedSize(441, 94);

  connect(edSenha, &QLineEdit::textChanged, this, &TfmPagviaPedeSenha::edSenhaChange);
}

QString TfmPagviaPedeSenha::GetSenha() const {
  return edSenha->text();
}

void TfmPagviaPedeSenha::EstadoBotoes() {
  btOk()->setEnabled(!edSenha->text().isEmpty());
}

void TfmPagviaPedeSenha::edSenhaChange() {
  EstadoBotoes();
}

void TfmPagviaPedeSenha::showEvent(QShowEvent *e) {
  TfmBaseCadItem::showEvent(e);
  // The frames follow the buttons' places, known once the layout has run.
  layout()->activate();
  ColorBordaComponente(btOk(), Qt::black, false);
  ColorBordaComponente(btCancelar(), Qt::black, false);
  EstadoBotoes();
  edSenha->setFocus();
}

bool TfmPagviaPedeSenha::TeclaPrevia(QKeyEvent *e) {
  // Enter on a button presses it (that is how the password is confirmed
  // from the keyboard); elsewhere it moves to the next control.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (auto *bt = qobject_cast<QPushButton *>(focusWidget())) {
      if (bt->isEnabled())
        bt->click();
      return true;
    }
  }
  return TfmBaseCadItem::TeclaPrevia(e);
}

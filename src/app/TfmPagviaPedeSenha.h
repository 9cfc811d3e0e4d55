#pragma once
// Asks for the terminal password before a guarded function opens. It does not
// check the password: the caller compares it. An empty password cannot be
// confirmed.
//
// Use: create it, exec() it, read GetSenha() right after exec() returns;
// closing schedules its deletion (deleting it at once instead is also safe).
#include "data/TfmApl.h"

class QGroupBox;
class QLineEdit;

class TfmPagviaPedeSenha : public TfmBaseCadItem {
  Q_OBJECT
public:
  explicit TfmPagviaPedeSenha(const QString &pasta, QWidget *parent = nullptr);

  QString GetSenha() const;
  void GetSenha(QString &senha) const { senha = GetSenha(); }
  void EstadoBotoes() override;

  QGroupBox *gbDigiteSenha;
  QLineEdit *edSenha;

protected:
  bool TeclaPrevia(QKeyEvent *e) override;
  void showEvent(QShowEvent *e) override;

private slots:
  void edSenhaChange();
};

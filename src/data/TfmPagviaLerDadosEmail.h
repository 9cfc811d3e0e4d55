#pragma once
// The provisioning e-mail pasted in: the store's settings are picked out by
// their labels ("Bandeira:", "Host WebService:", ...), one value per label,
// taken from the first line that holds the label.
#include <QStringList>

#include "data/TfmApl.h"

class QGroupBox;
class QPushButton;
class QTextEdit;

class TfmPagviaLerDadosEmail : public TfmApl {
  Q_OBJECT
public:
  explicit TfmPagviaLerDadosEmail(const QString &pasta, QWidget *parent = nullptr);

  // The labels, in the order of the values getdadosemail returns: brand,
  // primary address, contingency address, port, company name, CNPJ, store
  // code, terminal number, password.
  static const QStringList &Rotulos();
  // The value of one label in the pasted lines: the rest of the first line
  // that contains the label (letters a-z compared without case), after as
  // many characters as the label has, trimmed, keeping only codes 32 to 122.
  // Empty when no line holds the label.
  static QString ExtraiValor(const QStringList &linhas, const QString &rotulo);
  // The nine values of the text pasted in the edit.
  QStringList getdadosemail() const;

  QGroupBox *gbEmail = nullptr;
  QTextEdit *edEmail = nullptr;
  QPushButton *btOk = nullptr;
  QPushButton *btCancelar = nullptr;

protected:
  bool TeclaPrevia(QKeyEvent *e) override;
};

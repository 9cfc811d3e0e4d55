#pragma once
// The configuration dialog "Configuração": the whole configuration record,
// the brand image (a bitmap kept as Base64 text in IMAGEMB64 and written next
// to the program as "<brand>_IMAGEM.BMP"), the printer and the PIN pad. The
// password is shown deciphered and stored enciphered. Nothing is written
// before OK; the fields the dialog does not edit (NSU, version stamps, the
// host's values) are written as the file holds them at that moment, so an
// NSU issued while the dialog was open is never taken back.
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>

#include "data/TDataSet.h"
#include "data/TfmApl.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TfmPagviaConfiguracao : public TfmBaseCadItem {
  Q_OBJECT
public:
  explicit TfmPagviaConfiguracao(const QString &pasta, QWidget *parent = nullptr);

  // Brand image conversions: Base64 of the bitmap file's bytes, 76-character
  // lines separated by CR LF; decoding accepts any line structure and gives
  // the bitmap file's bytes, or nothing when they are not a valid bitmap.
  static QString ImagemBitmapToBase64(const QByteArray &bmp);
  static QByteArray ImagemBase64ToBitmap(const QString &base64);
  // BANDEIRA_IMAGEM := brand + "_IMAGEM.BMP" and the image shown is written
  // to that file in the terminal folder (nothing written when there is no
  // image; nothing at all when the brand would not make a plain file name).
  void GeraArquivoImagemBandeira();
  // Reloads the configuration, decodes IMAGEMB64 and writes the brand bitmap
  // file; saves the record when BANDEIRA_IMAGEM changed. For the main window
  // after it has merged the host's values; the dialog need not be shown.
  void GeraArquivoBmp();

  // The installed printers, and the name of the default one.
  static QStringList ListaImpressoras();
  static QString GetNomePrinter();
  // Tests replace the workstation's printer list (empty = the real one).
  static void DefineFonteImpressoras(std::function<QStringList()> fonte);

  // "Configurar" once a file is chosen; "Apagar"; "&Procurar" once a printer is chosen.
  bool CarregaImagem(const QString &arquivo);
  void ApagaImagem();
  void EscolheImpressora();
  // "&Ler Email": the e-mail paste dialog, and its nine values into the edits.
  void btLerEmailClick();
  void AplicaDadosEmail(const QStringList &valores);

  // OK: brand bitmap, password enciphered, record saved.
  bool VerificaErro() override;

  TDataSet &Cfg() { return m_cfg; }
  const QByteArray &ImagemBmp() const { return m_imagemBmp; }

  // Controls, by field name ("BANDEIRA", "IP", ...).
  QLineEdit *Edit(const QString &campo) const { return m_edits.value(campo); }
  QComboBox *Combo(const QString &campo) const { return m_combos.value(campo); }
  QCheckBox *Check(const QString &campo) const { return m_checks.value(campo); }
  QLabel *imImagem = nullptr;
  QPushButton *btConfigurar = nullptr;
  QPushButton *btApagar = nullptr;
  QPushButton *btProcurar = nullptr;
  QPushButton *btLerEmail = nullptr;

  // The help text of the PIN pad's port field ("Interface Serial:"); the
  // window gives the driver's, which knows how port names map to devices.
  void DefineDicaPortaPinpad(const QString &dica);

  static const QStringList &TiposTerminal();
  static const QStringList &InterfacesSerial();
  static const QStringList &VelocidadesSerial();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void CriaControles();
  QGroupBox *CriaGrupoBandeira();
  QGroupBox *CriaGrupoHost();
  QGroupBox *CriaGrupoCredenciado();
  QGroupBox *CriaGrupoImpressora();
  QGroupBox *CriaGrupoPinpad();
  QLineEdit *NovoEdit(const QString &campo, const QString &dica = QString());
  QComboBox *NovoCombo(const QString &campo, const QStringList &linhas);
  QCheckBox *NovoCheck(const QString &campo, const QString &texto, const QString &dica = QString());
  void FormShow();
  void MostraImagem();
  void CupomTelaClick();
  // False when the file is there and cannot be read (nothing may be written then).
  bool GravaControlesNoRegistro();

  TDataSet m_cfg;
  QByteArray m_imagemBmp;
  QHash<QString, QLineEdit *> m_edits;
  QHash<QString, QComboBox *> m_combos;
  QHash<QString, QCheckBox *> m_checks;
  bool m_mostrado = false;
};

/*
 * Edits the one record of the terminal configuration file in a modal OK/Cancel dialog. The
 * constructor builds the controls and files each one by its field name in m_edits, m_combos or
 * m_checks; these maps drive both the loading and the saving. On first show, FormShow loads the
 * file into m_cfg, decrypts the password and fills the controls. OK runs VerificaErro, which
 * checks the contingency address, copies the controls into the record and re-reads from the file
 * the fields the dialog does not edit. It then writes the brand image file, encrypts the password
 * and saves. The brand picture is held as bitmap bytes in m_imagemBmp and as line-broken base64 in
 * IMAGEMB64. GeraArquivoBmp rebuilds the image file from the stored configuration without showing
 * the dialog.
 */
#include "data/TfmPagviaConfiguracao.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"
#include "data/NomeArquivo.h"
#include "data/TfmPagviaLerDadosEmail.h"

namespace {

// Appended to the brand name to name the image file, e.g. "ABC" gives "ABC_IMAGEM.BMP".
const QString kSufixoImagem = QStringLiteral("_IMAGEM.BMP");

// Shared by all instances. When empty, the system's printers are listed.
std::function<QStringList()> g_fonteImpressoras;

QString S(const char *texto) {
  // Literals in this file hold accented text as UTF-8, so they are decoded from UTF-8 rather than
  // Latin-1.
  return QString::fromUtf8(texto);
}

// The fields the dialog does not edit: on OK they are written as the file
// holds them then (the session may have issued an NSU meanwhile, the upgrade
// check may have stored the host's values).
const QStringList &CamposNaoEditados() {
  static const QStringList campos = {"NSU",       "VERSAO_MODULO", "VERSAO_DATA", "VERSAO",
                                     "URL_ATUAL", "NOME_ARQ_INST", "VERSAO_HOST", "CHAVE_CRIPTO"};
  return campos;
}

bool EhBitmap(const QByteArray &bytes) {
  // A cheap test of the header first; bytes that start with "BM" must then also decode as BMP. A
  // PNG file fails at the first test.
  if (!bytes.startsWith("BM"))
    return false;
  QImage img;
  return img.loadFromData(bytes, "BMP") && !img.isNull();
}

} // namespace

TfmPagviaConfiguracao::TfmPagviaConfiguracao(const QString &pasta, QWidget *parent)
    : TfmBaseCadItem(pasta, parent) {
  setObjectName(QStringLiteral("fmPagviaConfiguracao"));
  setWindowTitle(S("Configuração"));
  Configuracao::PreparaDataSet(m_cfg);
  CriaControles();
}

const QStringList &TfmPagviaConfiguracao::TiposTerminal() {
  // The empty first entry lets a record with no terminal type show as such.
  static const QStringList l = {QString(), QStringLiteral("Keypadyd511ds")};
  return l;
}
const QStringList &TfmPagviaConfiguracao::InterfacesSerial() {
  static const QStringList l = {"COM1", "COM2", "COM3", "COM4", "COM5",
                                "COM6", "COM7", "COM8", "COM9"};
  return l;
}
const QStringList &TfmPagviaConfiguracao::VelocidadesSerial() {
  static const QStringList l = {"1200", "2400", "4800", "9600", "19200"};
  return l;
}

// ------------------------------------------------------------------ controls

QLineEdit *TfmPagviaConfiguracao::NovoEdit(const QString &campo, const QString &dica) {
  // The map key is the dataset field, which FormShow and GravaControlesNoRegistro use to move text
  // both ways. A field that is unknown or has no size leaves the length unlimited.
  auto *ed = new QLineEdit(this);
  ed->setObjectName(QStringLiteral("ed") + campo);
  const int i = m_cfg.IndiceCampo(campo);
  if (i >= 0 && m_cfg.Campos()[i].tamanho > 0)
    ed->setMaxLength(m_cfg.Campos()[i].tamanho);
  ed->setToolTip(dica);
  m_edits.insert(campo, ed);
  return ed;
}

QComboBox *TfmPagviaConfiguracao::NovoCombo(const QString &campo, const QStringList &linhas) {
  auto *cb = new QComboBox(this);
  cb->setObjectName(QStringLiteral("cb") + campo);
  cb->addItems(linhas);
  cb->setCurrentIndex(0);
  m_combos.insert(campo, cb);
  return cb;
}

QCheckBox *TfmPagviaConfiguracao::NovoCheck(const QString &campo, const QString &texto,
                                            const QString &dica) {
  auto *cb = new QCheckBox(texto, this);
  cb->setObjectName(QStringLiteral("cb") + campo);
  cb->setToolTip(dica);
  // Binding means a toggle already writes "1"/"0" into m_cfg; GravaControlesNoRegistro writes the
  // same values again on OK.
  VinculaCheckBox(cb, &m_cfg, campo);
  m_checks.insert(campo, cb);
  return cb;
}

QGroupBox *TfmPagviaConfiguracao::CriaGrupoBandeira() {
  auto *gb = new QGroupBox(QStringLiteral("Bandeira"), Corpo());
  gb->setObjectName(QStringLiteral("gbBandeira"));
  auto *form = new QFormLayout(gb);
  form->addRow(S("Nome:"), NovoEdit("BANDEIRA"));
  auto *gbImagem = new QGroupBox(QStringLiteral("Imagem da Bandeira"), gb);
  imImagem = new QLabel(gbImagem);
  imImagem->setObjectName(QStringLiteral("imImagem"));
  imImagem->setFixedSize(151, 35);
  imImagem->setFrameShape(QFrame::StyledPanel);
  imImagem->setAlignment(Qt::AlignCenter);
  imImagem->setToolTip(S("Imagem a ser exibida no logo da administradora do PAGVIA. formato: bmp. "
                         "tamanho 147x31 pixels."));
  btConfigurar = new QPushButton(QStringLiteral("Configurar"), gbImagem);
  btConfigurar->setObjectName(QStringLiteral("btConfigurar"));
  btApagar = new QPushButton(QStringLiteral("Apagar"), gbImagem);
  btApagar->setObjectName(QStringLiteral("btApagar"));
  auto *linha = new QHBoxLayout(gbImagem);
  linha->addWidget(imImagem);
  linha->addWidget(btConfigurar);
  linha->addWidget(btApagar);
  linha->addStretch(1);
  form->addRow(gbImagem);
  connect(btConfigurar, &QPushButton::clicked, this, [this] {
    const QString arquivo =
        QFileDialog::getOpenFileName(this, S("Imagem da Bandeira"), QString(),
                                     S("Imagens (*.bmp *.png *.jpg *.jpeg);;Bitmap (*.bmp)"));
    // A cancelled file dialog returns an empty name and leaves the image as it was.
    if (!arquivo.isEmpty())
      CarregaImagem(arquivo);
  });
  connect(btApagar, &QPushButton::clicked, this, &TfmPagviaConfiguracao::ApagaImagem);
  return gb;
}

QGroupBox *TfmPagviaConfiguracao::CriaGrupoHost() {
  auto *gb = new QGroupBox(S("Conexão com o Autorizador"), Corpo());
  gb->setObjectName(QStringLiteral("gbHost"));
  auto *form = new QFormLayout(gb);
  form->addRow(S("IP1:"), NovoEdit("IP", S("Endereço IP para cesso ao autorizador de transação")));
  form->addRow(S("IP2:"), NovoEdit("IP2", S("Endereço IP de contigência para cesso ao autorizador "
                                            "de transação caso o IP1\nocorrer erro de conexão")));
  form->addRow(S("Porta:"), NovoEdit("PORTA"));
  form->addRow(S("Nome do Serviço:"),
               NovoEdit("NOME_WEBSERV", S("Nome do Serviço referente ao autorizador "
                                          "HostPagviaServ\nassim este campo deve ser configurado "
                                          "como:  IHostPagviaServ")));
  form->addRow(S("Tempo de Conexão:"),
               NovoEdit("TIMEOUT", S("Tempo em segundos para comunicação com autorizador.")));
  // Shown only. On OK its field is overwritten with the value found in the file.
  QLineEdit *versao = NovoEdit("VERSAO_HOST", S("Versão do Autorizador HostPagviaServ"));
  versao->setReadOnly(true);
  form->addRow(S("Versão do Host:"), versao);
  form->addRow(NovoCheck("DESATIVA_DOWNLOAD", S("Desativar Dowload de versão:"),
                         S("Quando configurado o Pagvia não será mais atualizado com nova "
                           "Versão")));
  return gb;
}

QGroupBox *TfmPagviaConfiguracao::CriaGrupoCredenciado() {
  auto *gb = new QGroupBox(QStringLiteral("Dados do Credenciado"), Corpo());
  gb->setObjectName(QStringLiteral("gbCredenciado"));
  auto *form = new QFormLayout(gb);
  form->addRow(S("Razão Social:"), NovoEdit("RAZAO_SOCIAL"));
  form->addRow(S("CNPJ:"), NovoEdit("CNPJ"));
  form->addRow(S("Código da Loja:"), NovoEdit("CODIGO_LOJA"));
  form->addRow(S("Número do Terminal:"), NovoEdit("TERMINAL"));
  QLineEdit *senha = NovoEdit("SENHA");
  // The stored form of a longer password would not fit its field.
  senha->setMaxLength(8);
  // The real password never reaches this control from the file as stored; FormShow fills it after
  // DecriptoSenhaOp.
  senha->setEchoMode(QLineEdit::Password);
  senha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  form->addRow(S("Senha:"), senha);
  return gb;
}

QGroupBox *TfmPagviaConfiguracao::CriaGrupoImpressora() {
  auto *gb = new QGroupBox(QStringLiteral("Impressora"), Corpo());
  gb->setObjectName(QStringLiteral("gbImpressora"));
  auto *grade = new QGridLayout(gb);
  QLineEdit *nome = NovoEdit("IMPRESSORA_NOME",
                             S("Sem impressora e com Impressão Manual, o botão Imprimir grava o "
                               "cupom em arquivo PDF."));
  // Only a helper: the name can still be typed into the edit.
  btProcurar = new QPushButton(QStringLiteral("&Procurar"), gb);
  btProcurar->setObjectName(QStringLiteral("btProcurar"));
  grade->addWidget(nome, 0, 0, 1, 2);
  grade->addWidget(btProcurar, 0, 2);
  grade->addWidget(NovoCheck("IMPRESSORA_GRAFICA", S("Impressora Gráfica")), 1, 0);
  grade->addWidget(NovoCheck("IMPRESSORA_CUPTELA", S("Mostrar Cupom na Tela")), 1, 1);
  grade->addWidget(NovoCheck("IMPRESSORA_MANUAL", S("Impressão Manual"),
                             S("Quando setado, apresenta o Botão Imprimir, desde que Mostrar Cupom"
                               "\nna Tela estiver acionado.")),
                   2, 0);
  grade->addWidget(NovoCheck("IMPRESSORA_AVPAG", S("Sem Avanço de Página"),
                             S("Quando configurado é possivel imprimir as duas vias do cupom na"
                               "\nmesma página")),
                   2, 1);
  connect(btProcurar, &QPushButton::clicked, this, &TfmPagviaConfiguracao::EscolheImpressora);
  // clicked, unlike toggled, fires only for the user's clicks, so FormShow calls CupomTelaClick
  // itself after loading.
  connect(Check("IMPRESSORA_CUPTELA"), &QCheckBox::clicked, this,
          &TfmPagviaConfiguracao::CupomTelaClick);
  return gb;
}

QGroupBox *TfmPagviaConfiguracao::CriaGrupoPinpad() {
  auto *gb = new QGroupBox(QStringLiteral("Terminal Pinpad"), Corpo());
  gb->setObjectName(QStringLiteral("gbPinpad"));
  auto *form = new QFormLayout(gb);
  QComboBox *tipo = NovoCombo("TIPOTERMINAL", TiposTerminal());
  tipo->setToolTip(S("Configuração do Tipo de Terminal PINPAD \npara leitura da Senha do Ccartão "
                     "do Usuário "));
  form->addRow(S("Tipo de Terminal:"), tipo);
  // The port list, or a device path typed in; the help text saying how a
  // port name maps to a device is the PIN pad's own (DefineDicaPortaPinpad).
  QComboBox *serial = NovoCombo("SRIALTERMINAL", InterfacesSerial());
  serial->setEditable(true);
  // Typed text becomes the current text without being added to the list.
  serial->setInsertPolicy(QComboBox::NoInsert);
  const int i = m_cfg.IndiceCampo(QStringLiteral("SRIALTERMINAL"));
  if (i >= 0 && m_cfg.Campos()[i].tamanho > 0)
    serial->lineEdit()->setMaxLength(m_cfg.Campos()[i].tamanho);
  form->addRow(S("Interface Serial:"), serial);
  form->addRow(S("Velocidade Serial:"), NovoCombo("VELTERMINAL", VelocidadesSerial()));
  return gb;
}

void TfmPagviaConfiguracao::DefineDicaPortaPinpad(const QString &dica) {
  // Does nothing if the combo was not created.
  if (QComboBox *cb = Combo(QStringLiteral("SRIALTERMINAL")))
    cb->setToolTip(dica);
}

void TfmPagviaConfiguracao::CriaControles() {
  auto *grade = new QGridLayout(Corpo());
  grade->setContentsMargins(0, 0, 0, 0);
  auto *esquerda = new QVBoxLayout;
  esquerda->addWidget(CriaGrupoBandeira());
  esquerda->addWidget(CriaGrupoHost());
  esquerda->addStretch(1);
  auto *direita = new QVBoxLayout;
  direita->addWidget(CriaGrupoCredenciado());
  direita->addWidget(CriaGrupoImpressora());
  direita->addWidget(CriaGrupoPinpad());
  direita->addStretch(1);
  grade->addLayout(esquerda, 0, 0);
  grade->addLayout(direita, 0, 1);
  // Each column of groups is kept at least 330 pixels wide.
  grade->setColumnMinimumWidth(0, 330);
  grade->setColumnMinimumWidth(1, 330);

  // The e-mail reader exists but operators do not reach it.
  btLerEmail = new QPushButton(QStringLiteral("&Ler Email"), btOk()->parentWidget());
  btLerEmail->setObjectName(QStringLiteral("btLerEmail"));
  btLerEmail->setVisible(false);
  if (auto *col = qobject_cast<QVBoxLayout *>(btOk()->parentWidget()->layout()))
    col->insertWidget(2, btLerEmail);
  connect(btLerEmail, &QPushButton::clicked, this, &TfmPagviaConfiguracao::btLerEmailClick);
}

// ------------------------------------------------------------------- opening

void TfmPagviaConfiguracao::showEvent(QShowEvent *e) {
  TfmBaseCadItem::showEvent(e);
  // Loading happens on the first show only, so hiding and showing again keeps what the operator
  // typed.
  if (m_mostrado)
    return;
  m_mostrado = true;
  FormShow();
  // The borders are computed from control geometry, which is only final once the layout has run.
  layout()->activate();
  for (QWidget *w : {static_cast<QWidget *>(btOk()), static_cast<QWidget *>(btCancelar()),
                     static_cast<QWidget *>(btProcurar)})
    ColorBordaComponente(w, Qt::black, false);
}

void TfmPagviaConfiguracao::FormShow() {
  // Close drops any earlier contents before the file is read again.
  m_cfg.Close();
  Configuracao::Carrega(Pasta(), m_cfg);
  m_cfg.First();
  if (m_cfg.IsEmpty())
    m_cfg.Append();
  else
    Configuracao::DecriptoSenhaOp(Pasta(), m_cfg);
  m_cfg.Edit();
  // An absent or invalid image gives empty bytes, and MostraImagem then clears the label.
  m_imagemBmp = ImagemBase64ToBitmap(m_cfg.FieldByName(QStringLiteral("IMAGEMB64")).AsString());
  MostraImagem();

  for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
    it.value()->setText(m_cfg.FieldByName(it.key()).AsString());
  if (Edit("NOME_WEBSERV")->text().isEmpty())
    Edit("NOME_WEBSERV")->setText(Configuracao::kNomeWebServPadrao);
  for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it) {
    QComboBox *cb = it.value();
    const QString valor = m_cfg.FieldByName(it.key()).AsString();
    // E.g. a stored "com3" finds "COM3" case-insensitively, but the text differs. The exact search
    // also fails, so "com3" is appended and selected. A stored "COM3" selects index 2 directly.
    int i = cb->findText(valor, Qt::MatchFixedString); // without regard to case
    if (i < 0 || cb->itemText(i) != valor) {
      // A value from elsewhere that the list does not have is kept as it is.
      i = cb->findText(valor, Qt::MatchExactly);
      if (i < 0) {
        cb->addItem(valor);
        i = cb->count() - 1;
      }
    }
    cb->setCurrentIndex(i);
  }
  // An empty check-box field becomes "0".
  FormActivate();
  // Brings the visibility of the manual-print box in line with the loaded values.
  CupomTelaClick();
  Edit("BANDEIRA")->setFocus();
}

void TfmPagviaConfiguracao::CupomTelaClick() {
  // Unchecking the screen coupon also unchecks manual print, which through its binding writes "0"
  // to the field.
  QCheckBox *manual = Check("IMPRESSORA_MANUAL");
  if (!Check("IMPRESSORA_CUPTELA")->isChecked())
    manual->setChecked(false);
  manual->setVisible(Check("IMPRESSORA_CUPTELA")->isChecked());
}

// ------------------------------------------------------------------- image

QString TfmPagviaConfiguracao::ImagemBitmapToBase64(const QByteArray &bmp) {
  const QByteArray b64 = bmp.toBase64();
  QByteArray linhas;
  // Breaks the text into lines of 76 characters joined by CR LF: 200 characters give 76, 76 and 48
  // with two line breaks.
  for (qsizetype i = 0; i < b64.size(); i += 76) {
    if (i > 0)
      linhas += "\r\n";
    linhas += b64.mid(i, 76);
  }
  return QString::fromLatin1(linhas);
}

QByteArray TfmPagviaConfiguracao::ImagemBase64ToBitmap(const QString &base64) {
  QByteArray limpo;
  // Drops every character up to a space, including CR, LF and tabs, so ImagemBitmapToBase64's line
  // breaks are undone. Characters above 255 keep only their low byte.
  for (QChar c : base64)
    if (c.unicode() > 32)
      limpo.append(static_cast<char>(c.unicode() & 0xFF));
  if (limpo.isEmpty())
    return {};
  const auto r = QByteArray::fromBase64Encoding(limpo);
  // Bad base64 or bytes that are not a bitmap both give an empty result, so callers only test for
  // empty.
  if (!r || !EhBitmap(*r))
    return {};
  return *r;
}

void TfmPagviaConfiguracao::MostraImagem() {
  QPixmap px;
  if (!m_imagemBmp.isEmpty() && px.loadFromData(m_imagemBmp, "BMP"))
    imImagem->setPixmap(px);
  else
    imImagem->clear();
}

bool TfmPagviaConfiguracao::CarregaImagem(const QString &arquivo) {
  // The chosen path is recorded before the file is read. If reading or converting fails, false is
  // returned and m_imagemBmp stays as it was.
  m_cfg.Edit();
  m_cfg.FieldByName(QStringLiteral("BANDEIRA_IMAGEM")).SetAsString(arquivo);
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  QByteArray bytes = f.readAll();
  if (!EhBitmap(bytes)) {
    // Only bitmaps are stored: another picture is kept as its bitmap.
    QImage img;
    if (!img.loadFromData(bytes) || img.isNull())
      return false;
    // No byte array is given, so the buffer writes into its own internal array, read back with
    // data().
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "BMP"))
      return false;
    bytes = buf.data();
  }
  m_imagemBmp = bytes;
  m_cfg.FieldByName(QStringLiteral("IMAGEMB64")).SetAsString(ImagemBitmapToBase64(bytes));
  MostraImagem();
  return true;
}

void TfmPagviaConfiguracao::ApagaImagem() {
  // On OK, GeraArquivoImagemBandeira still names the file in BANDEIRA_IMAGEM but writes nothing
  // while the bytes are empty.
  m_imagemBmp.clear();
  MostraImagem();
  m_cfg.Edit();
  m_cfg.FieldByName(QStringLiteral("IMAGEMB64")).Clear();
}

void TfmPagviaConfiguracao::GeraArquivoImagemBandeira() {
  const QString nome = m_cfg.FieldByName(QStringLiteral("BANDEIRA")).AsString() + kSufixoImagem;
  // The brand names a file: one that would leave the terminal folder names none.
  if (!NomeArquivo::Simples(nome))
    return;
  // Only reached for a name that NomeArquivo::Simples accepts; otherwise the record is left
  // unchanged.
  m_cfg.Edit();
  m_cfg.FieldByName(QStringLiteral("BANDEIRA_IMAGEM")).SetAsString(nome);
  if (!m_imagemBmp.isEmpty())
    ArquivoSeguro::Grava(QDir(Pasta()).filePath(nome), m_imagemBmp);
}

void TfmPagviaConfiguracao::GeraArquivoBmp() {
  // Works from the file, not from the controls. An unreadable or empty configuration does nothing,
  // and an empty IMAGEMB64 leaves m_imagemBmp as it was.
  m_cfg.Close();
  if (!Configuracao::Carrega(Pasta(), m_cfg) || m_cfg.IsEmpty())
    return;
  m_cfg.First();
  const QString b64 = m_cfg.FieldByName(QStringLiteral("IMAGEMB64")).AsString();
  if (!b64.isEmpty())
    m_imagemBmp = ImagemBase64ToBitmap(b64);
  const QString antes = m_cfg.FieldByName(QStringLiteral("BANDEIRA_IMAGEM")).AsString();
  GeraArquivoImagemBandeira();
  // The file is saved again only when the stored name changed, e.g. a stored path "x.png" with
  // brand "ABC" becomes "ABC_IMAGEM.BMP".
  if (m_cfg.FieldByName(QStringLiteral("BANDEIRA_IMAGEM")).AsString() != antes)
    Configuracao::Salva(Pasta(), m_cfg);
  else
    m_cfg.Post();
}

// ------------------------------------------------------------------ printer

void TfmPagviaConfiguracao::DefineFonteImpressoras(std::function<QStringList()> fonte) {
  // Passing an empty function brings back the system list.
  g_fonteImpressoras = std::move(fonte);
}

QStringList TfmPagviaConfiguracao::ListaImpressoras() {
  return g_fonteImpressoras ? g_fonteImpressoras() : QPrinterInfo::availablePrinterNames();
}

QString TfmPagviaConfiguracao::GetNomePrinter() {
  return QPrinterInfo::defaultPrinterName();
}

void TfmPagviaConfiguracao::EscolheImpressora() {
  const QStringList impressoras = ListaImpressoras();
  // With no printer installed, the edit is not touched.
  if (impressoras.isEmpty()) {
    ApplicationMessageBox(S("Nenhuma impressora instalada."), windowTitle(),
                          MB_OK | MB_ICONINFORMATION);
    return;
  }
  QInputDialog dlg(this);
  dlg.setObjectName(QStringLiteral("dlgImpressora"));
  dlg.setWindowTitle(QStringLiteral("Impressora"));
  dlg.setLabelText(S("Impressora do cupom:"));
  dlg.setComboBoxItems(impressoras);
  dlg.setComboBoxEditable(false);
  const int atual = impressoras.indexOf(Edit("IMPRESSORA_NOME")->text());
  // Selects the printer already in the edit, or the first one when it is not listed.
  dlg.setTextValue(impressoras.value(atual < 0 ? 0 : atual));
  if (dlg.exec() == QDialog::Accepted)
    Edit("IMPRESSORA_NOME")->setText(dlg.textValue());
}

// ------------------------------------------------------------------- e-mail

void TfmPagviaConfiguracao::btLerEmailClick() {
  TfmPagviaLerDadosEmail dlg(Pasta(), this);
  // A cancelled reader changes nothing.
  if (dlg.exec() == QDialog::Accepted)
    AplicaDadosEmail(dlg.getdadosemail());
}

void TfmPagviaConfiguracao::AplicaDadosEmail(const QStringList &valores) {
  static const char *campos[] = {"BANDEIRA", "IP",          "IP2",      "PORTA", "RAZAO_SOCIAL",
                                 "CNPJ",     "CODIGO_LOJA", "TERMINAL", "SENHA"};
  // Values map by position to the fields listed, and extra values are ignored. Only the controls
  // change; the record follows on OK, and SENHA is encrypted then.
  for (int i = 0; i < 9 && i < valores.size(); ++i)
    Edit(QString::fromLatin1(campos[i]))->setText(valores[i]);
}

// ----------------------------------------------------------------------- OK

bool TfmPagviaConfiguracao::GravaControlesNoRegistro() {
  m_cfg.Edit();
  for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
    if (it.key() != QLatin1String("SENHA"))
      m_cfg.FieldByName(it.key()).SetAsString(it.value()->text());
  for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
    m_cfg.FieldByName(it.key()).SetAsString(it.value()->currentText());
  for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
    m_cfg.FieldByName(it.key()).SetAsString(it.value()->isChecked() ? QStringLiteral("1")
                                                                    : QStringLiteral("0"));
  TDataSet agora;
  Configuracao::PreparaDataSet(agora);
  // Tested before loading, to tell a missing file (a first configuration, which may be written)
  // from one that cannot be read.
  const bool existe = QFile::exists(DataSetTexto::Caminho(Pasta(), Configuracao::kArquivo));
  if (!Configuracao::Carrega(Pasta(), agora))
    return !existe; // a file there that cannot be read holds the NSU: never write over it
  if (!agora.IsEmpty()) {
    agora.First();
    // Any value these controls hold, such as the read-only VERSAO_HOST edit, is replaced by the
    // file's current value.
    for (const QString &campo : CamposNaoEditados())
      m_cfg.FieldByName(campo).SetAsString(agora.FieldByName(campo).AsString());
  }
  return true;
}

// Steps run in order: validation first, so a refused address leaves the record untouched; then the
// controls are copied, the image file is written, the password is encrypted and the file is saved.
bool TfmPagviaConfiguracao::VerificaErro() {
  // A contingency address the link would refuse is not saved: the operator
  // hears why now, not at the first failed sale.
  const QString contingencia =
      Configuracao::ErroContingencia(Edit("IP")->text(), Edit("IP2")->text());
  if (!contingencia.isEmpty()) {
    AplMsg_Erro(contingencia);
    Edit("IP2")->setFocus();
    return false;
  }
  if (!GravaControlesNoRegistro()) {
    AplMsg_Erro(S("Erro: não foi possível ler a configuração em ") + Configuracao::kArquivo +
                S("; nada foi gravado."));
    // The record is put back in edit mode so the operator can correct the data and press OK again.
    m_cfg.Edit();
    return false;
  }
  GeraArquivoImagemBandeira();
  // Takes the password from the edit, not from the record.
  Configuracao::CriptoSenhaOp(Pasta(), Edit("SENHA")->text(), m_cfg);
  if (!Configuracao::Salva(Pasta(), m_cfg)) {
    // Closing now would pass for a saved configuration.
    AplMsg_Erro(S("Erro: não foi possível gravar a configuração em ") + Configuracao::kArquivo +
                QStringLiteral("."));
    m_cfg.Edit();
    return false;
  }
  return true;
}

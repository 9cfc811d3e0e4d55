/*
 * Reads, checks and writes the terminal's one-record configuration through DataSetTexto and
 * ArquivoSeguro, issues NSUs from it, and handles the SENHA field and the address schemes. Carrega
 * reads the file within the small-file limit, parses it into the data set and refuses anything
 * short of one whole record. EmiteNsu always loads a fresh copy, moves the NSU past whichever of
 * the stored and the last used value is ahead, and saves it with Salva before returning it. The
 * password helpers change only SENHA on a data set the caller holds.
 */
#include "data/Configuracao.h"

#include <QFile>

#include "crypto/SenhaTerminal.h"
#include "data/ArquivoSeguro.h"
#include "data/TextoInteiro.h"

namespace Configuracao {

const QVector<TDefCampo> &Campos() {
  using T = TTipoCampo;
  // The third column is the String length (0 for the other types); textoLido reads at most that
  // length plus 16 bytes of a String value.
  static const QVector<TDefCampo> campos = {
      {"BANDEIRA", T::String, 40},          {"BANDEIRA_IMAGEM", T::String, 150},
      {"NOME_WEBSERV", T::String, 20},      {"IP", T::String, 60},
      {"PORTA", T::String, 6},              {"TIMEOUT", T::String, 4},
      {"RAZAO_SOCIAL", T::String, 70},      {"CNPJ", T::String, 30},
      {"CODIGO_LOJA", T::String, 15},       {"TERMINAL", T::String, 8},
      {"SENHA", T::String, 20},             {"IMPRESSORA_NOME", T::String, 30},
      {"IMPRESSORA_GRAFICA", T::Integer, 0}, {"IMPRESSORA_CUPTELA", T::Integer, 0},
      {"IMPRESSORA_MANUAL", T::Integer, 0}, {"IMPRESSORA_AVPAG", T::Integer, 0},
      {"NSU", T::Integer, 0},               {"TIPOTERMINAL", T::String, 30},
      // "COM1".."COM9", or the full path of a serial device.
      {"SRIALTERMINAL", T::String, 60},     {"VELTERMINAL", T::String, 6},
      {"VERSAO_MODULO", T::String, 50},     {"VERSAO_DATA", T::String, 20},
      {"VERSAO", T::String, 60},            {"IP2", T::String, 60},
      {"URL_ATUAL", T::String, 200},        {"NOME_ARQ_INST", T::String, 200},
      {"IMAGEMB64", T::Memo, 0},            {"VERSAO_HOST", T::String, 50},
      {"CHAVE_CRIPTO", T::String, 100},     {"DESATIVA_DOWNLOAD", T::String, 1},
  };
  return campos;
}

void PreparaDataSet(TDataSet &ds) {
  ds.DefineCampos(Campos());
  DataSetTexto::InicializaClientDataSet(ds);
}

bool Carrega(const QString &pasta, TDataSet &ds, QString *erro) {
  // Fields are redefined only when their count differs, so a data set already prepared keeps its
  // definition.
  if (ds.Campos().size() != Campos().size())
    ds.DefineCampos(Campos());
  DataSetTexto::InicializaClientDataSet(ds);
  if (erro)
    erro->clear();
  QByteArray dados;
  const auto leitura = ArquivoSeguro::Le(DataSetTexto::Caminho(pasta, kArquivo),
                                         ArquivoSeguro::kLimitePequeno, dados);
  const auto falha = [&](const QString &motivo) {
    if (erro)
      *erro = ArquivoSeguro::TextoIlegivel(kArquivo, motivo);
    return false;
  };
  // A missing file gives false with erro left cleared; callers such as Problema and EmiteNsu use
  // that empty erro to tell "no file" from "unusable".
  if (leitura == ArquivoSeguro::TLeitura::Ausente)
    return false;
  if (leitura == ArquivoSeguro::TLeitura::Ilegivel)
    return falha(ArquivoSeguro::UltimoErro());
  DataSetTexto::LerBytes(dados, ds);
  // Every field of the record, to the file's last line: a cut file would
  // otherwise give every field after the cut its empty value (and turn
  // checks the configuration turns off back on).
  QByteArray chave;
  // SemRegistroCortado returns the bytes unchanged only when they end in a line break and the last
  // record has at least Campos().size() lines. Any shorter result, a NUL byte or no record at all
  // means damage, while ds keeps whatever was parsed.
  if (ds.RecordCount() == 0 || dados.contains('\0') ||
      DataSetTexto::SemRegistroCortado(dados, Campos().size(), chave).size() != dados.size())
    return falha(QStringLiteral("arquivo danificado ou incompleto"));
  return true;
}

QString Problema(const QString &pasta) {
  TDataSet ds;
  QString erro;
  Carrega(pasta, ds, &erro);
  return erro;
}

bool Salva(const QString &pasta, TDataSet &ds) {
  ds.Post();
  return DataSetTexto::GravarTexto(pasta, kArquivo, ds);
}

int ProximoNsu(const QString &atual) {
  bool ok = false;
  // Examples: "" or "abc" fails toInt and becomes 0, giving 1; "-5" becomes 0, giving 1; "999999"
  // becomes 1000000, which rolls over to 1.
  int n = atual.trimmed().toInt(&ok);
  if (!ok || n < 0)
    n = 0;
  ++n;
  if (n > 999999)
    n = 1;
  return n;
}

namespace {

// Whether NSU a lies behind b, counting round the roll-over: b ahead of a by
// less than half the cycle.
bool Atras(int a, int b) {
  const int ciclo = 999999;
  // The double modulo keeps the distance in 0..999998 even when b - a is negative. With a=999990
  // and b=5: (-999985 % 999999 + 999999) % 999999 = 14, which is below 499999, so a is behind.
  // With a=5 and b=999990 the distance is 999985, so a is not behind.
  const int distancia = ((b - a) % ciclo + ciclo) % ciclo;
  return distancia > 0 && distancia < ciclo / 2;
}

} // namespace

QString EmiteNsu(const QString &pasta, bool *ok, const QString &ultimoUsado, QString *erro) {
  const auto falha = [&](const QString &texto) {
    if (ok)
      *ok = false;
    if (erro)
      *erro = texto;
    return QString();
  };
  TDataSet cfg;
  PreparaDataSet(cfg);
  QString motivo;
  // With no file (empty motivo), the NSU starts from an empty record. A file that exists but
  // failed to load stops here, so it is never overwritten.
  if (!Carrega(pasta, cfg, &motivo) && !motivo.isEmpty())
    return falha(motivo);
  cfg.Edit();
  TField campo = cfg.FieldByName(QStringLiteral("NSU"));
  int atual = campo.IsNull() ? 0 : campo.AsInteger();
  bool numero = false;
  const int usado = ultimoUsado.trimmed().toInt(&numero);
  // The last used NSU wins only when it is in range and the stored one is out of range or behind
  // it. For example, stored 120 with used 130 issues 131, and stored 130 with used 120 issues 131.
  if (numero && usado >= 1 && usado <= 999999 &&
      (atual < 1 || atual > 999999 || Atras(atual, usado)))
    atual = usado;
  const int nsu = ProximoNsu(QString::number(atual));
  campo.SetAsInteger(nsu);
  if (!Salva(pasta, cfg))
    return falha(
        QStringLiteral("Não foi possível gravar o NSU no arquivo de configuração (%1): %2.")
            .arg(kArquivo, ArquivoSeguro::UltimoErro()));
  if (ok)
    *ok = true;
  // The NSU is zero-padded to six digits, so 42 becomes "000042".
  return QStringLiteral("%1").arg(nsu, 6, 10, QLatin1Char('0'));
}

void CriptoSenhaOp(const QString &pasta, const QString &senha, TDataSet &cfg) {
  cfg.Edit();
  cfg.FieldByName(QStringLiteral("SENHA"))
      .SetAsString(SenhaTerminal::GetSenhaOpCriptoTransHex(pasta, senha));
  cfg.Post();
}

QString SenhaDecifrada(const QString &pasta, TDataSet &cfg) {
  const QString guardada = cfg.FieldByName(QStringLiteral("SENHA")).AsString();
  const QString plana = SenhaTerminal::GetSenhaOpDecriptoTransHex(pasta, guardada);
  // When deciphering yields nothing, the stored text is returned as it is.
  return plana.isEmpty() ? guardada : plana;
}

void DecriptoSenhaOp(const QString &pasta, TDataSet &cfg) {
  const QString guardada = cfg.FieldByName(QStringLiteral("SENHA")).AsString();
  const QString plana = SenhaDecifrada(pasta, cfg);
  // The record is edited and posted only when the value actually changes.
  if (plana != guardada) {
    cfg.Edit();
    cfg.FieldByName(QStringLiteral("SENHA")).SetAsString(plana);
    cfg.Post();
  }
}

QString EsquemaEndereco(const QString &endereco) {
  const QString e = endereco.trimmed();
  // Leading and trailing blanks are ignored, and the scheme is matched without regard to case.
  if (e.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return QStringLiteral("https");
  if (e.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
    return QStringLiteral("http");
  return {};
}

QString ErroContingencia(const QString &ip1, const QString &ip2) {
  // Only the pair of an https main address with an http contingency address is refused. Any other
  // pair passes, including addresses written without a scheme.
  if (EsquemaEndereco(ip1) != QLatin1String("https") ||
      EsquemaEndereco(ip2) != QLatin1String("http"))
    return {};
  return QStringLiteral("O endereço de contingência (IP2) \"%1\" usa http:// e o principal (IP1) "
                        "usa https://: a contingência não será usada, para que nada saia sem "
                        "criptografia. Escreva o IP2 sem esquema ou com https://.")
      .arg(ip2.trimmed());
}

} // namespace Configuracao

// The terminal folder's files damaged as a shop PC meets them after a disk
// scare, a copy from another machine or a wrong permission: for every file
// and every damage, the window starts and a sale either goes through or is
// refused naming the file; the file is left as it was (or moved aside, its
// bytes kept); no record whose NSU can be read is lost, and the NSU never
// goes back.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cerrno>

#include "JanelaHost.h"
#include "crypto/TChaves.h"
#include "data/ArquivoSeguro.h"
#include "dialogues/ArquivoListaRecargacel.h"
#include "dialogues/TfmPagviaTrans.h"
#include "host/DiarioTrans.h"
#include "host/TArquivoListaTrans.h"

namespace {

using terminal_teste::kCartao;
using terminal_teste::kPin;

enum class TDano { Cortado, Vazio, Aleatorio, Enorme, Nulos, Pasta, Ilegivel, Link };

const char *Nome(TDano d) {
  static const char *nomes[] = {"cortado", "vazio", "aleatório", "enorme",
                                "nulos",   "pasta", "ilegível",  "link"};
  return nomes[int(d)];
}

// What the terminal does with the damaged file: goes on without a word,
// names it at start-up and goes on, or names it and refuses every operation.
enum class TEfeito { Segue, Avisa, Recusa };

// The NSUs of the records a journal-form file's bytes still show.
QSet<QString> Nsus(const QByteArray &dados) {
  TDataSet ds(DiarioTrans::Campos());
  DataSetTexto::LerBytes(QByteArray(dados).replace('\0', ' '), ds);
  QSet<QString> r;
  for (int i = 0; i < ds.RecordCount(); ++i) {
    const QString nsu = ds.Valor(i, ds.IndiceCampo("NSU")).toString().trimmed();
    if (!nsu.isEmpty())
      r.insert(nsu);
  }
  return r;
}

class ArquivosDanificados : public JanelaHost {
protected:
  // The one fixture folder: a journal with an opening and a sale, a sale
  // that left during a crash (pending, not journalled), a keys file, the
  // mobile operator list and the configuration.
  void MontaPasta() {
    pasta.Escreve(TChaves::kNomeArquivo, "[Chaves]\r\n; chaves de fábrica\r\n");
    TRemListaOperRecargacel op;
    op.codigo = "01";
    op.operadora = "OPERADORA AZUL";
    op.nitem = 1;
    op.ListaProdOperCelular = {{"1015", "R$ 15", "1500"}};
    ASSERT_TRUE(ArquivoListaRecargacel::Grava(pasta.Caminho(), {op}));
    TfmPagviaBaseTrans t(pasta.Caminho());
    ASSERT_EQ(t.AberturaTerminal(), 0);
    ASSERT_EQ(t.VendaDebito(kCartao, "D", kPin, "1000"), 0);
    // the crash: an NSU issued and the record written before the call
    TDataSet &ds = t.ListaTrans();
    ds.Last();
    ds.Edit();
    const QString nsu = t.GeraNsu();
    ds.FieldByName("NSU").SetAsString(nsu);
    ds.FieldByName("NSU_REDE").SetAsString(QString());
    ds.FieldByName("RESULT").SetAsInteger(-1);
    ds.Post();
    pasta.Escreve(TfmPagviaBaseTrans::kArquivoPendente,
                  TArquivoListaTrans::FormataRegistro(ds, ds.RecordCount() - 1, 1));
    ds.Delete();
    ultimoNsu = nsu.toInt();
  }

  void Danifica(const QString &nome, TDano dano) {
    const QString caminho = pasta.Arquivo(nome);
    const QByteArray bom = pasta.Le(nome);
    switch (dano) {
    case TDano::Cortado:
      pasta.Escreve(nome, bom.left(bom.size() / 2));
      break;
    case TDano::Vazio:
      pasta.Escreve(nome, {});
      break;
    case TDano::Aleatorio: {
      QByteArray r(512, Qt::Uninitialized);
      for (char &c : r)
        c = char(QRandomGenerator::global()->bounded(256));
      pasta.Escreve(nome, r);
      break;
    }
    case TDano::Enorme: {
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
      ASSERT_TRUE(f.resize(200 * 1024 * 1024)); // sparse: no disk spent
      break;
    }
    case TDano::Nulos:
      pasta.Escreve(nome, QByteArray(bom).replace(bom.size() / 3, 16, QByteArray(16, '\0')));
      break;
    case TDano::Pasta:
      QFile::remove(caminho);
      ASSERT_TRUE(QDir().mkdir(caminho));
      break;
    case TDano::Ilegivel:
      ArquivoSeguro::SimulaFalhaLeitura(nome, EIO);
      break;
    case TDano::Link: {
      // a good file, elsewhere
      const QString alheio = fora.Arquivo(nome);
      ASSERT_TRUE(QFile::rename(caminho, alheio));
      ASSERT_TRUE(QFile::link(alheio, caminho));
      break;
    }
    }
  }

  // Every NSU the journal's files in the folder show, copies aside included.
  QSet<QString> NsusGuardados() const {
    QSet<QString> r;
    QDirIterator it(pasta.Caminho(), {"PAGVIALISTATRANS.TXT*", "PAGVIATRANSPENDENTE.TXT*"},
                    QDir::Files);
    while (it.hasNext()) {
      QByteArray dados;
      if (ArquivoSeguro::Le(it.next(), ArquivoSeguro::kLimiteDiario, dados) ==
          ArquivoSeguro::TLeitura::Lido)
        r.unite(Nsus(dados));
    }
    return r;
  }

  // The damaged bytes are still there: the file as it was (new records only
  // appended to it), or a copy aside.
  bool Intacto(const QString &nome, const QByteArray &antes, const QFileInfo &infoAntes) const {
    const QFileInfo agora(pasta.Arquivo(nome));
    if (infoAntes.isSymLink())
      return agora.isSymLink() && agora.symLinkTarget() == infoAntes.symLinkTarget() &&
             pasta.Le(nome) == antes;
    if (infoAntes.isDir())
      return agora.isDir();
    if (infoAntes.size() > ArquivoSeguro::kLimiteDiario)
      return agora.size() == infoAntes.size();
    if (agora.isFile() && pasta.Le(nome).startsWith(antes))
      return true;
    for (const QString &copia : QDir(pasta.Caminho()).entryList({nome + ".danificado-*"}))
      if (pasta.Le(copia) == antes)
        return true;
    return false;
  }

  PastaTemp fora;
  int ultimoNsu = 0;
};

} // namespace

TEST_F(ArquivosDanificados, CadaArquivoCadaDano) {
  using enum TDano;
  using enum TEfeito;
  const QString diario = TfmPagviaBaseTrans::kArquivoListaTrans;
  const QString pendente = TfmPagviaBaseTrans::kArquivoPendente;
  const QString cfg = Configuracao::kArquivo;
  const QString chaves = TChaves::kNomeArquivo;
  const QString lista = ArquivoListaRecargacel::kArquivo;
  const struct {
    QString arquivo;
    TDano dano;
    TEfeito efeito;
  } casos[] = {
      {diario, Cortado, Segue},   {diario, Vazio, Segue},       {diario, Aleatorio, Recusa},
      {diario, Enorme, Recusa},   {diario, Nulos, Segue},       {diario, Pasta, Recusa},
      {diario, Ilegivel, Recusa}, {diario, Link, Recusa},       {pendente, Cortado, Segue},
      {pendente, Vazio, Segue},   {pendente, Aleatorio, Segue}, {pendente, Enorme, Recusa},
      {pendente, Nulos, Segue},   {pendente, Pasta, Recusa},    {pendente, Ilegivel, Recusa},
      {pendente, Link, Recusa},   {cfg, Cortado, Recusa},       {cfg, Vazio, Recusa},
      {cfg, Aleatorio, Recusa},   {cfg, Enorme, Recusa},        {cfg, Nulos, Recusa},
      {cfg, Pasta, Recusa},       {cfg, Ilegivel, Recusa},      {cfg, Link, Recusa},
      {chaves, Cortado, Segue},   {chaves, Vazio, Recusa},      {chaves, Aleatorio, Recusa},
      {chaves, Enorme, Recusa},   {chaves, Nulos, Recusa},      {chaves, Pasta, Recusa},
      {chaves, Ilegivel, Recusa}, {chaves, Link, Recusa},       {lista, Cortado, Segue},
      {lista, Vazio, Segue},      {lista, Aleatorio, Segue},    {lista, Enorme, Avisa},
      {lista, Nulos, Segue},      {lista, Pasta, Avisa},        {lista, Ilegivel, Avisa},
      {lista, Link, Avisa},
  };
  MontaPasta();
  const PastaTemp modelo;
  ASSERT_TRUE(QProcess::execute("cp", {"-a", pasta.Caminho() + "/.", modelo.Caminho()}) == 0);
  for (const auto &c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.arquivo, Nome(c.dano)).toStdString());
    QDir(pasta.Caminho()).removeRecursively();
    QDir(fora.Caminho()).removeRecursively();
    QDir().mkpath(pasta.Caminho());
    QDir().mkpath(fora.Caminho());
    ASSERT_EQ(QProcess::execute("cp", {"-a", modelo.Caminho() + "/.", pasta.Caminho()}), 0);
    Danifica(c.arquivo, c.dano);
    const QFileInfo infoAntes(pasta.Arquivo(c.arquivo));
    const QByteArray antes = infoAntes.isFile() && infoAntes.size() < ArquivoSeguro::kLimiteDiario
                                 ? pasta.Le(c.arquivo)
                                 : QByteArray();
    const QSet<QString> nsusAntes = NsusGuardados();
    perguntas.clear();
    host.LimpaRequisicoes();

    Abre();
    const int r = janela->Sessao()->VendaDebito(kCartao, "D", kPin, "1000");
    const QString resposta = janela->Sessao()->GetStrResp();
    janela.reset();
    ArquivoSeguro::SimulaFalhaLeitura(QString(), 0);

    const bool nomeado = perguntas.join("\n").contains(c.arquivo);
    EXPECT_EQ(nomeado, c.efeito != Segue) << perguntas.join("\n").toStdString();
    if (c.efeito == Recusa) {
      EXPECT_EQ(r, TfmPagviaBaseTrans::kResultadoErroArquivo);
      EXPECT_TRUE(resposta.contains(c.arquivo)) << resposta.toStdString();
      EXPECT_TRUE(host.Requisicoes().isEmpty());
    } else {
      EXPECT_EQ(r, 0) << resposta.toStdString();
    }
    EXPECT_TRUE(Intacto(c.arquivo, antes, infoAntes));
    const QSet<QString> nsusDepois = NsusGuardados();
    for (const QString &nsu : nsusAntes)
      EXPECT_TRUE(nsusDepois.contains(nsu)) << "NSU perdido: " << nsu.toStdString();
    for (const TRequisicaoHost &q : host.Requisicoes())
      EXPECT_GT(Param(q, "p_nsu").toInt(), ultimoNsu) << q.operacao.toStdString();
  }
}

// A start after a crash during the host call: the window says which
// operation was left without its outcome, and that it will be undone.
TEST_F(ArquivosDanificados, OperacaoSemRespostaDitaNoInicio) {
  MontaPasta();
  Abre();
  ASSERT_EQ(perguntas.size(), 1) << perguntas.join("\n").toStdString();
  EXPECT_EQ(perguntas[0], QStringLiteral("A operação VENDA DÉBITO (NSU %1, valor 10,00) ficou sem "
                                         "resposta do host quando o terminal parou. Ela será "
                                         "desfeita antes da próxima operação; confira com o "
                                         "cliente antes de repeti-la.")
                              .arg(ultimoNsu, 6, 10, QLatin1Char('0')));
  // the next operation undoes it first, by its NSU
  host.LimpaRequisicoes();
  ASSERT_EQ(janela->Sessao()->ConsultaListaProdutoCartao(kCartao), 0);
  const auto desfaz = Requisicoes("DesfazVendaDebito");
  ASSERT_EQ(desfaz.size(), 1);
  EXPECT_EQ(Param(desfaz[0], "p_nsu_rx").toInt(), ultimoNsu);
}

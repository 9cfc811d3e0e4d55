// The money rules when the terminal folder fails under the link: a
// configuration or journal that cannot be written (a full disk, a read-only
// folder: injected as the system reports them), damaged files, the time of
// journal records and the undo journalled before it leaves.
#include <QTimer>

#include <cerrno>
#include <sys/mount.h>

#include "ContextoTeste.h"
#include "TerminalSimulado.h"
#include "data/ArquivoSeguro.h"
#include "host/janela/TTelaListaTrans.h"

using namespace terminal_teste;

namespace {

class FalhasDisco : public TerminalSimulado {
protected:
  void TearDown() override { ArquivoSeguro::SimulaFalha(QString(), 0); }

  // Every write to the file fails as the system would report it.
  static void Falha(const QString &arquivo, int erro) { ArquivoSeguro::SimulaFalha(arquivo, erro); }
  static void SemFalha() { ArquivoSeguro::SimulaFalha(QString(), 0); }

  int Venda(TfmPagviaBaseTrans &t, const char *valor = kValorAprovado) {
    return t.VendaDebito(kCartao, "D", kPin, valor);
  }
  QStringList NsusRecebidos() const {
    QStringList r;
    for (const TRequisicaoHost &q : host.Requisicoes())
      r << Param(q, "p_nsu");
    return r;
  }

  const QString diario = TfmPagviaBaseTrans::kArquivoListaTrans;
  const QString pendente = TfmPagviaBaseTrans::kArquivoPendente;
};

TEST_F(FalhasDisco, NsuQueNaoSeGravaNaoSai) {
  const struct {
    const char *caso;
    int erro;
    const char *motivo;
  } casos[] = {{"pasta somente para leitura", EROFS, "somente para leitura"},
               {"disco cheio", ENOSPC, "disco cheio"}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    Configura({});
    pasta.Escreve(diario, {});
    host.LimpaRequisicoes();
    auto t = Sessao();
    Falha(Configuracao::kArquivo, c.erro);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Venda(*t), TfmPagviaBaseTrans::kResultadoErroArquivo);
      EXPECT_TRUE(t->GetStrResp().contains("NSU")) << t->GetStrResp().toStdString();
      EXPECT_TRUE(t->GetStrResp().contains(c.motivo)) << t->GetStrResp().toStdString();
      EXPECT_TRUE(t->GetNsu().isEmpty());
    }
    EXPECT_TRUE(host.Requisicoes().isEmpty());
    EXPECT_EQ(LeDiario().RecordCount(), 0);
    EXPECT_EQ(NsuConfigurado(), 0);

    // once the folder takes writes again the NSUs start where they were
    SemFalha();
    EXPECT_EQ(Venda(*t), 0);
    EXPECT_EQ(Venda(*t), 0);
    EXPECT_EQ(NsusRecebidos(), QStringList({"000001", "000002"}));
  }
}

TEST_F(FalhasDisco, RegistroPrevioQueNaoSeGravaNaoSai) {
  auto t = Sessao();
  Falha(pendente, ENOSPC);
  EXPECT_EQ(Venda(*t), TfmPagviaBaseTrans::kResultadoErroArquivo);
  EXPECT_TRUE(t->GetStrResp().contains("disco cheio"));
  EXPECT_TRUE(host.Requisicoes().isEmpty());
  EXPECT_EQ(LeDiario().RecordCount(), 0);
  EXPECT_EQ(t->ListaTrans().RecordCount(), 0);
  SemFalha();
  // the NSU it took is never used again
  EXPECT_EQ(Venda(*t), 0);
  EXPECT_EQ(NsusRecebidos(), QStringList({"000002"}));
}

TEST_F(FalhasDisco, RespostaAprovadaGuardadaQuandoODiarioNaoGrava) {
  {
    auto t = Sessao();
    Falha(diario, ENOSPC);
    // the host approved: the sale is a success on screen
    ASSERT_EQ(Venda(*t), 0);
    const QString nsu = t->GetNsu();
    ASSERT_FALSE(t->GetNsuRede().isEmpty());
    EXPECT_EQ(LeDiario().RecordCount(), 0);
    // the answer went after the record written before the call
    TDataSet p(TfmPagviaBaseTrans::CamposListaTrans());
    DataSetTexto::LerBytes(pasta.Le(pendente), p);
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(Campo(p, 1, "RESULT"), "-1");
    EXPECT_EQ(Campo(p, 2, "RESULT"), "0");
    EXPECT_EQ(Campo(p, 2, "NSU"), nsu);

    // no more money while the journal cannot take it
    host.LimpaRequisicoes();
    EXPECT_EQ(Venda(*t), TfmPagviaBaseTrans::kResultadoErroArquivo);
    EXPECT_TRUE(t->GetStrResp().contains("diário de transações")) << t->GetStrResp().toStdString();
    EXPECT_EQ(t->Saque(kCartao, "C", kPin, "500"), TfmPagviaBaseTrans::kResultadoErroArquivo);
    EXPECT_TRUE(host.Requisicoes().isEmpty());
  }
  // the next start, still on a full disk: the sale is approved, never undone
  {
    auto t = Sessao();
    host.LimpaRequisicoes();
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    EXPECT_EQ(OperacoesRecebidas(), QStringList({"ConsultaCartao"}));
    EXPECT_EQ(Venda(*t), TfmPagviaBaseTrans::kResultadoErroArquivo);
  }
  // and once the disk has room, it joins the journal with its real result
  SemFalha();
  auto t = Sessao();
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(Campo(d, 1, "RESULT"), "0");
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "");
  EXPECT_TRUE(pasta.Le(pendente).isEmpty());
  ASSERT_EQ(host.Regras().Transacoes().size(), 1);
  EXPECT_FALSE(host.Regras().Transacoes()[0].desfeita);
  host.LimpaRequisicoes();
  EXPECT_EQ(Venda(*t), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"VendaDebito"}));
}

TEST_F(FalhasDisco, SessaoRetomaQuandoODiarioVoltaAGravar) {
  auto t = Sessao();
  Falha(diario, ENOSPC);
  ASSERT_EQ(Venda(*t), 0);
  // the journal window shows the sale although the file lacks it
  TTelaListaTrans tela(t.get());
  tela.MostraTela();
  EXPECT_EQ(t->ListaTrans().RecordCount(), 1);
  tela.MostraTela();
  SemFalha();
  // the first money request after the fault journals the kept answer first
  ASSERT_EQ(Venda(*t), 0);
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(Campo(d, 1, "RESULT"), "0");
  EXPECT_EQ(Campo(d, 2, "RESULT"), "0");
  EXPECT_TRUE(pasta.Le(pendente).isEmpty());
}

TEST_F(FalhasDisco, DesfazimentoNomeiaONsuEPodeSerRepetido) {
  auto t = Sessao();
  const qint64 saldo = host.Regras().Saldo(kCartao);
  host.ForcaDesfecho(TDesfecho::Queda); // booked, never answered
  ASSERT_EQ(t->Saque(kCartao, "C", kPin, "700"), -1);
  host.ForcaDesfecho(std::nullopt);
  ASSERT_EQ(host.Regras().Saldo(kCartao), saldo - 700);
  const QString nsu = t->GetNsu();
  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(Param(Recebidas("DesfazSaqueCredito").value(0), "p_nsu_rx"), nsu);
  // the host found the withdrawal and gave the money back
  EXPECT_TRUE(host.Regras().Transacoes().value(0).desfeita);
  EXPECT_EQ(host.Regras().Saldo(kCartao), saldo);

  // the same undo again (its answer lost): done, nothing reversed twice
  const TRequisicaoHost undo = Recebidas("DesfazSaqueCredito").value(0);
  TParametrosHost p;
  for (const auto &par : undo.parametros)
    p.Define(par.first, par.second);
  p.Define("p_senha_pagvia", kSenhaTerminal);
  EXPECT_EQ(host.Regras().Atende("DesfazSaqueCredito", p), 0);
  EXPECT_EQ(host.Regras().Saldo(kCartao), saldo);
  // an undo that names nothing is refused
  p.Define("p_nsu_rx", "");
  EXPECT_EQ(host.Regras().Atende("DesfazSaqueCredito", p), 31);
}

// Damaged journals, built from the file of a real approved sale (record 1)
// and a real unanswered one (record 2).
TEST_F(FalhasDisco, DiarioDanificadoNaoPerdeRegistros) {
  QByteArray original;
  {
    auto t = Sessao();
    ASSERT_EQ(Venda(*t), 0);
    host.ForcaDesfecho(TDesfecho::Queda);
    ASSERT_EQ(Venda(*t, "1200"), -1);
    host.ForcaDesfecho(std::nullopt);
    original = pasta.Le(diario);
  }
  const auto semLinhas = [&](QByteArray dados, const QByteArray &campo) {
    QList<QByteArray> linhas = dados.split('\n');
    linhas.removeIf([&](const QByteArray &l) { return l.mid(5, 50).trimmed() == campo; });
    return linhas.join('\n');
  };
  const auto trocaValor = [&](QByteArray dados, const QByteArray &chave, const QByteArray &campo,
                              const QByteArray &valor) {
    QList<QByteArray> linhas = dados.split('\n');
    for (QByteArray &l : linhas)
      if (l.left(5) == chave && l.mid(5, 50).trimmed() == campo)
        l = l.left(55) + valor + "\r";
    return linhas.join('\n');
  };
  const auto depoisDe = [&](QByteArray dados, const QByteArray &chaveCampo,
                            const QByteArray &junta) {
    const qsizetype i = dados.indexOf('\n', dados.indexOf(chaveCampo)) + 1;
    return dados.insert(i, junta);
  };
  const struct {
    const char *caso;
    QByteArray arquivo;
    const char *resultado2; // RESULT of record 2 once read
    bool venda1Aprovada;    // record 1 still approved (found for a cancellation), so the
                            // next undo-first operation undoes record 2
  } casos[] = {
      {"sem a última quebra de linha", original.left(original.size() - 2), "-1", true},
      {"escrito com menos campos", semLinhas(semLinhas(original, "PORTA"), "IP"), "-1", true},
      {"linha solta num texto", depoisDe(original, "00001CUPOM", "resto do cupom\r\n"), "-1", true},
      {"linha solta numerada", depoisDe(original, "00002CUPOM", "12345 reais\r\n"), "-1", true},
      {"resultado ilegível", trocaValor(original, "00001", "RESULT", "x0"), "-1", false},
      {"resultado vazio", trocaValor(original, "00001", "RESULT", ""), "-1", false},
      {"resultado ausente", semLinhas(original, "RESULT"), "-1", false},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    pasta.Escreve(diario, c.arquivo);
    pasta.Escreve(pendente, {});
    auto t = Sessao();
    TDataSet &d = t->ListaTrans();
    ASSERT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(Campo(d, 1, "TIPOTRANS"), "200");
    EXPECT_EQ(Campo(d, 2, "TIPOTRANS"), "200");
    EXPECT_EQ(Campo(d, 2, "RESULT"), c.resultado2);
    // an approved sale is never taken for unanswered unless its result is
    // unreadable, and then it is undone rather than counted as approved
    AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_nrodoc = Campo(d, 1, "NSU"); });
    AlteraOperacao(*t, [&](ContextoOperacao &o) { o.g_cartao.clear(); });
    EXPECT_EQ(t->VerificaDadosCancelamento(), c.venda1Aprovada);
    host.LimpaRequisicoes();
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    EXPECT_EQ(OperacoesRecebidas(), QStringList({"DesfazVendaDebito", "ConsultaCartao"}));
    EXPECT_EQ(Param(Recebidas("DesfazVendaDebito").value(0), "p_nsu_rx"),
              Campo(d, c.venda1Aprovada ? 2 : 1, "NSU"));
  }
}

TEST_F(FalhasDisco, RegistroSemLojaOuTerminalNaoBloqueia) {
  {
    auto t = Sessao();
    host.ForcaDesfecho(TDesfecho::Queda);
    ASSERT_EQ(Venda(*t), -1);
    host.ForcaDesfecho(std::nullopt);
  }
  QList<QByteArray> linhas = pasta.Le(diario).split('\n');
  linhas.removeIf([](const QByteArray &l) {
    return l.mid(5, 50).trimmed() == "CREDENCIADO" || l.mid(5, 50).trimmed() == "TERMINAL";
  });
  pasta.Escreve(diario, linhas.join('\n'));
  auto t = Sessao();
  host.LimpaRequisicoes();
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  // never sent (the host could only refuse it), reported once in the journal
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"ConsultaCartao", "ConsultaCartao"}));
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 4);
  EXPECT_EQ(Campo(d, 1, "ENVIO_DESFAZ"), QString::number(TfmPagviaBaseTrans::kDesfazImpossivel));
  EXPECT_EQ(Campo(d, 1, "SITUACAO"), "P");
  EXPECT_EQ(Campo(d, 2, "TIPOTRANS"), "420");
  EXPECT_EQ(Campo(d, 2, "RESULT"), QString::number(TfmPagviaBaseTrans::kResultadoErroArquivo));
  EXPECT_TRUE(Campo(d, 2, "DESCRESP").startsWith("Desfazimento não enviado"))
      << Campo(d, 2, "DESCRESP").toStdString();
}

TEST_F(FalhasDisco, NsuNuncaVoltaAtrasDoDiario) {
  Configura({{"NSU", "500"}});
  QByteArray cfg, diarioBom;
  {
    auto t = Sessao();
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0); // 501 to 504
    cfg = pasta.Le(Configuracao::kArquivo);
    diarioBom = pasta.Le(diario);
  }
  const auto nsu = [](QByteArray c, const QByteArray &valor) {
    const qsizetype i = c.indexOf("\n00001NSU ") + 1;
    return c.replace(i + 55, c.indexOf('\r', i) - i - 55, valor);
  };
  const struct {
    const char *caso;
    QByteArray configuracao;
  } casos[] = {
      {"NSU apagado", QByteArray(cfg).replace("\n00001NSU ", "\n00001XSU ")},
      {"NSU ilegível", nsu(cfg, "x504")},
      {"NSU vazio", nsu(cfg, "")},
      {"NSU mais antigo", nsu(cfg, "502")},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    pasta.Escreve(Configuracao::kArquivo, c.configuracao);
    pasta.Escreve(diario, diarioBom);
    auto t = Sessao();
    host.LimpaRequisicoes();
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
    EXPECT_EQ(NsusRecebidos(), QStringList({"000505"}));
  }
  // the roll-over still follows 999999 with 000001, and goes on from there
  Configura({{"NSU", "999998"}});
  pasta.Escreve(diario, {});
  auto t = Sessao();
  host.LimpaRequisicoes();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(NsusRecebidos(), QStringList({"999999", "000001", "000002"}));
}

TEST_F(FalhasDisco, HoraDoDiarioEDesfazimentoRegistradoAntesDeSair) {
  auto t = Sessao();
  QDateTime agora(QDate(2024, 3, 5), QTime(14, 7, 9));
  t->DefineRelogio([&] { return agora; });
  // the clock moves while the terminal waits for the host
  QTimer::singleShot(0, [&] { agora = agora.addSecs(40); });
  ASSERT_EQ(Venda(*t), 0);
  EXPECT_EQ(Param(Recebidas("VendaDebito").value(0), "p_horatr"), "140709");
  TDataSet d = LeDiario();
  EXPECT_EQ(Campo(d, 1, "DATAHORA"), "05/03/2024 14:07:49");

  // an undo leaves only once its record is kept: a crash while it waits for
  // the host leaves its journal entry for the next start
  host.ForcaDesfecho(TDesfecho::Queda);
  ASSERT_EQ(Venda(*t), -1);
  host.ForcaDesfecho(std::nullopt);
  QByteArray pendenteDurante, diarioDurante;
  QTimer::singleShot(0, [&] {
    pendenteDurante = pasta.Le(pendente);
    diarioDurante = pasta.Le(diario);
  });
  ASSERT_EQ(t->ConsultaListaProdutoCartao(kCartao), 0);
  TDataSet p(TfmPagviaBaseTrans::CamposListaTrans());
  DataSetTexto::LerBytes(pendenteDurante, p);
  ASSERT_EQ(p.RecordCount(), 1);
  EXPECT_EQ(Campo(p, 1, "TIPOTRANS"), "420");
  EXPECT_EQ(Campo(p, 1, "DESCTRANS"), "DESFAZ VENDA DEBITO");

  t.reset();
  pasta.Escreve(diario, diarioDurante);
  pasta.Escreve(pendente, pendenteDurante);
  auto depois = Sessao();
  d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 3);
  EXPECT_EQ(Campo(d, 3, "TIPOTRANS"), "420");
  EXPECT_EQ(Campo(d, 3, "RESULT"), "-1");
  EXPECT_EQ(Campo(d, 3, "SITUACAO"), "");
  // and the sale it was undoing is undone again (the host answers done)
  host.LimpaRequisicoes();
  ASSERT_EQ(depois->ConsultaListaProdutoCartao(kCartao), 0);
  EXPECT_EQ(OperacoesRecebidas(), QStringList({"DesfazVendaDebito", "ConsultaCartao"}));
}

// The same on a real disk that fills up during the sale, where the system
// allows mounting a small one (root in a container); skipped elsewhere.
TEST_F(FalhasDisco, DiscoQueEnchePendenteGuardaAResposta) {
  const QByteArray alvo = QFile::encodeName(pasta.Caminho());
  if (::mount("termora", alvo.constData(), "tmpfs", 0, "size=512k,mode=0700") != 0)
    GTEST_SKIP() << "no small filesystem can be mounted here";
  struct Desmonta {
    QByteArray alvo;
    ~Desmonta() { ::umount2(alvo.constData(), MNT_DETACH); }
  } desmonta{alvo};
  Configura({});
  const QString enchimento = pasta.Arquivo("ENCHIMENTO.BIN");
  const auto enche = [&] {
    QFile f(enchimento);
    f.open(QIODevice::Append);
    const QByteArray bloco(4096, 'x');
    while (f.write(bloco) == bloco.size() && f.flush()) {
    }
    f.close();
  };
  {
    auto t = Sessao();
    ASSERT_EQ(Venda(*t), 0); // journal and pending file exist
    // the disk fills while the terminal waits for the host; a blank line
    // (which readers skip) added to the journal makes its next write a whole
    // rewrite, which needs room a full disk has not got
    QTimer::singleShot(0, [&] {
      QFile j(pasta.Arquivo(diario));
      j.open(QIODevice::Append);
      j.write("\r\n");
      j.close();
      enche();
    });
    ASSERT_EQ(Venda(*t), 0);
    TDataSet p(TfmPagviaBaseTrans::CamposListaTrans());
    DataSetTexto::LerBytes(pasta.Le(pendente), p);
    ASSERT_EQ(p.RecordCount(), 2) << "the journal took the answer: the disk did not fill";
    EXPECT_EQ(Campo(p, 2, "RESULT"), "0");
    EXPECT_EQ(Venda(*t), TfmPagviaBaseTrans::kResultadoErroArquivo);
    EXPECT_TRUE(t->GetStrResp().contains("disco cheio")) << t->GetStrResp().toStdString();
  }
  QFile::remove(enchimento);
  auto t = Sessao();
  TDataSet d = LeDiario();
  ASSERT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(Campo(d, 2, "RESULT"), "0");
  EXPECT_EQ(host.Regras().Transacoes().size(), 2);
  for (const auto &tr : host.Regras().Transacoes())
    EXPECT_FALSE(tr.desfeita);
  t.reset();
}

} // namespace

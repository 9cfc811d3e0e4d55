// The sales software drives the terminal through the file exchange: request
// files written as the software writes them (a temporary name, then the
// rename), the operator's keys typed on the real window, the answers read
// back as the software reads them.
#include <QDir>
#include <QFile>

#include "JanelaPdv.h"
#include "integracao/TArquivosPdv.h"

namespace {

class PdvArquivos : public JanelaPdv {
protected:
  QString troca;

  void AbreTroca() {
    ConfiguraPdv("PASTA_ARQUIVOS=troca\r\n");
    troca = pasta.Arquivo("troca");
    AbreAberto();
  }
  void Pede(const QByteArray &conteudo) {
    // Writing under the .tmp name and renaming only once the content is complete means the
    // terminal never sees IntPos.001 half written. QFile::rename fails when the destination
    // already exists, so a new request can be placed only after the terminal has taken the
    // previous one.
    const QString tmp = troca + "/req/IntPos.tmp";
    QFile f(tmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    ASSERT_TRUE(QFile::rename(tmp, troca + "/req/IntPos.001"));
  }
  // Serializes the fields with TArquivosPdv::Escreve, then writes them through the same
  // temp-and-rename path as raw bytes.
  void Pede(const TArquivosPdv::TCampos &campos) { Pede(TArquivosPdv::Escreve(campos)); }
  // The answer once it is there; it is taken away, as the software does.
  QMap<QString, QString> Resposta(const QString &nome = "IntPos.001") {
    // Callers pass IntPos.Sts for the acknowledgement; the default IntPos.001 is the final answer,
    // under the same name as the request.
    const QString caminho = troca + "/resp/" + nome;
    QMap<QString, QString> campos;
    // Polls for up to 60 s. On timeout it records a non-fatal failure and returns an empty map, so
    // the caller's value() checks fail on empty strings and the test goes on.
    if (!QTest::qWaitFor([&] { return QFile::exists(caminho); }, 60000)) {
      ADD_FAILURE() << "no " << nome.toStdString();
      return campos;
    }
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    QString erro;
    // an answer to a request without a header has none either
    TArquivosPdv::Le(f.readAll(), campos, &erro);
    f.close();
    // Removing the answer lets the next wait on the same name see only a fresh answer, never this
    // one again.
    QFile::remove(caminho);
    return campos;
  }
};

} // namespace

// Sale request 771 is acknowledged at once in IntPos.Sts, answered after the keys are typed, left
// pending, then confirmed by a separate CNF request, 772.
TEST_F(PdvArquivos, SaleAcknowledgedAnsweredWithItsReceiptAndConfirmed) {
  AbreTroca();
  Pede({{"000-000", "CRT"}, {"001-000", "771"}, {"002-000", "CUPOM 55"}, {"003-000", "1000"}});
  const auto sts = Resposta("IntPos.Sts");
  EXPECT_EQ(sts.value("000-000"), "CRT");
  EXPECT_EQ(sts.value("001-000"), "771");
  // By the time the acknowledgement exists, the request file has already been taken from req.
  EXPECT_FALSE(QFile::exists(troca + "/req/IntPos.001"));
  DigitaVendaDebito();
  const auto r = Resposta();
  EXPECT_EQ(r.value("000-000"), "CRT");
  EXPECT_EQ(r.value("001-000"), "771");
  EXPECT_EQ(r.value("002-000"), "CUPOM 55");
  EXPECT_EQ(r.value("009-000"), "0");
  EXPECT_EQ(r.value("010-000"), "BANDEIRA TESTE");
  // 012-000 carries the same NSU the simulated host received as p_nsu.
  EXPECT_EQ(r.value("012-000"), Param(Requisicoes("VendaDebito").value(0), "p_nsu"));
  EXPECT_FALSE(r.value("013-000").isEmpty());
  EXPECT_EQ(r.value("022-000").size(), 8);
  EXPECT_EQ(r.value("023-000").size(), 6);
  // 028-000 counts the receipt lines. With a count of 5, 029-005 must exist and 029-006 must not,
  // so the count matches the last numbered line.
  const int linhas = r.value("028-000").toInt();
  EXPECT_GT(linhas, 2);
  EXPECT_TRUE(r.contains(QStringLiteral("029-%1").arg(linhas, 3, 10, QLatin1Char('0'))));
  EXPECT_FALSE(r.contains(QStringLiteral("029-%1").arg(linhas + 1, 3, 10, QLatin1Char('0'))));
  EXPECT_EQ(Confirmacao("771"), "pendente");

  // The confirmation names the sale only by echoing the 027-000 value from the sale's answer; its
  // own identifier, 772, comes back in 001-000.
  Pede({{"000-000", "CNF"}, {"001-000", "772"}, {"027-000", r.value("027-000")}});
  const auto c = Resposta();
  EXPECT_EQ(c.value("001-000"), "772");
  EXPECT_EQ(c.value("009-000"), "0");
  EXPECT_EQ(Confirmacao("771"), "confirmada");

  // the same request again: the same answer, no second sale
  Pede({{"000-000", "CRT"}, {"001-000", "771"}, {"003-000", "1000"}});
  // The repeat omits 002-000 and still gets the first sale's NSU, while the host saw a single
  // VendaDebito.
  EXPECT_EQ(Resposta().value("012-000"), r.value("012-000"));
  EXPECT_EQ(Requisicoes("VendaDebito").size(), 1);
}

TEST_F(PdvArquivos, DeclinedSaleIsUndoneAndCancellationRunsWithItsNsu) {
  AbreTroca();
  Pede({{"000-000", "CRT"}, {"001-000", "801"}, {"003-000", "1000"}});
  DigitaVendaDebito();
  const auto r = Resposta();
  ASSERT_EQ(r.value("009-000"), "0");
  // NCN echoes the sale's 027-000 and turns the pending sale into "desfeita", with exactly one
  // undo sent to the host.
  Pede({{"000-000", "NCN"}, {"001-000", "802"}, {"027-000", r.value("027-000")}});
  const auto n = Resposta();
  EXPECT_EQ(n.value("009-000"), "0");
  EXPECT_EQ(Confirmacao("801"), "desfeita");
  EXPECT_EQ(Requisicoes("DesfazVendaDebito").size(), 1);

  // a confirmed sale cancelled through the files
  Pede({{"000-000", "CRT"}, {"001-000", "803"}, {"003-000", "1000"}});
  DigitaVendaDebito();
  const auto v = Resposta();
  Pede({{"000-000", "CNF"}, {"001-000", "804"}, {"027-000", v.value("027-000")}});
  ASSERT_EQ(Resposta().value("009-000"), "0");
  // The cancellation is only placed once the integration reports no reason to be busy after the
  // confirmation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return janela->IntegracaoPdv()->MotivoOcupado().isEmpty(); },
                              60000));
  // CNC identifies the sale by its NSU in 012-000. Prompt 9 is the on-screen confirmation, where
  // the operator types "1".
  Pede({{"000-000", "CNC"}, {"001-000", "805"}, {"012-000", v.value("012-000")}});
  ASSERT_TRUE(EsperaPrompt(9)) << Painel().join("\n").toStdString();
  Digita("1");
  const auto c = Resposta();
  EXPECT_EQ(c.value("000-000"), "CNC");
  EXPECT_EQ(c.value("009-000"), "0");
  EXPECT_EQ(Requisicoes("CancelaVenda").size(), 1);
}

TEST_F(PdvArquivos, PresenceIsAnsweredByTheAcknowledgementAlone) {
  AbreTroca();
  Pede({{"000-000", "ATV"}, {"001-000", "1"}});
  const auto sts = Resposta("IntPos.Sts");
  EXPECT_EQ(sts.value("000-000"), "ATV");
  EXPECT_EQ(sts.value("001-000"), "1");
  EXPECT_FALSE(QFile::exists(troca + "/resp/IntPos.001"));
}

// Each bad file gets a nonzero 009-000 with its reason in 030-000, and the request is always
// removed from req. Only the three format failures are also copied into recusados.
TEST_F(PdvArquivos, MalformedRequestsAreAnsweredAndKept) {
  AbreTroca();
  struct Caso {
    const char *nome;
    QByteArray conteudo;
    const char *texto;
    bool guardado; // moved aside rather than taken
  };
  const Caso casos[] = {
      {"no header", "001-000 = 9\r\n003-000 = 100\r\n999-999 = 0\r\n",
       "Arquivo recusado: Arquivo sem o cabeçalho 000-000.", true},
      {"no end line", "000-000 = CRT\r\n001-000 = 9\r\n003-000 = 100\r\n",
       "Arquivo recusado: Arquivo sem a linha final 999-999.", true},
      {"not lines of fields", "VENDA 100\r\n999-999 = 0\r\n",
       "Arquivo recusado: Linha fora do formato NNN-NNN = valor: VENDA 100", true},
      {"bad amount", "000-000 = CRT\r\n001-000 = 9\r\n003-000 = 10,00\r\n999-999 = 0\r\n",
       "Valor inválido no campo 003-000: \"10,00\" (centavos, 1 a 15 dígitos, acima de zero).",
       false},
      {"no amount", "000-000 = CRT\r\n001-000 = 9\r\n999-999 = 0\r\n",
       "Valor inválido no campo 003-000: \"\" (centavos, 1 a 15 dígitos, acima de zero).", false},
      {"unknown header", "000-000 = XYZ\r\n001-000 = 9\r\n999-999 = 0\r\n",
       "Operação desconhecida: XYZ", false},
  };
  int guardados = 0;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    Pede(c.conteudo);
    const auto r = Resposta();
    EXPECT_NE(r.value("009-000"), "0");
    EXPECT_EQ(r.value("030-000"), QString::fromUtf8(c.texto));
    EXPECT_FALSE(QFile::exists(troca + "/req/IntPos.001"));
    // The bool adds 0 or 1, so the expected count climbs to 3 over the first three cases and stays
    // 3 for the field-level ones.
    guardados += c.guardado;
    EXPECT_EQ(QDir(troca + "/recusados").entryList(QDir::Files).size(), guardados);
  }
  // No operation is left registered under the identifier 9 used by the cases. g_tipo_comando stays
  // at 0, the value it returns to once Escape ends a keyboard sale in OneOperationAtATime.
  EXPECT_EQ(janela->IntegracaoPdv()->Operacao("9"), nullptr);
  EXPECT_EQ(janela->g_tipo_comando, 0);
}

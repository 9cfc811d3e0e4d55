// The files of the dialogues, byte for byte: the transaction log lines and
// the mobile operator list.
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "dialogues/ArquivoListaRecargacel.h"
#include "dialogues/TfmPagviaTrans.h"

namespace {

// Expected header line: each title is padded to its column width, and CUPOM comes last with no
// padding.
const char *const kCabecalho =
    "DATAHORA              IP/PORTA HOST                  SIT TRANSACAO                        "
    "   CREDENCIADO TERMINAL    NSU   NSU_REDE CARTAO                VALOR PAR TOP TTR ERRO "
    "DESCERRO                                           DESFAZ CUPOM";

} // namespace

TEST(LogTransacao, ColumnsAreCutAndPaddedAndTheReceiptIsWhole) {
  QStringList titulos = {"DATAHORA", "IP/PORTA HOST", "SIT",      "TRANSACAO", "CREDENCIADO",
                         "TERMINAL", "NSU",           "NSU_REDE", "CARTAO",    "VALOR",
                         "PAR",      "TOP",           "TTR",      "ERRO",      "DESCERRO",
                         "DESFAZ",   "CUPOM"};
  EXPECT_EQ(TfmPagviaTrans::LinhaLogTransacao(titulos), QString::fromLatin1(kCabecalho));

  // Each value is longer than its column: the description is cut to 35 in a 36-wide column, the
  // reason to 50, and the 300-character receipt is kept whole.
  const QString desc50 = QString(50, QLatin1Char('T'));
  const QString resp60 = QString(60, QLatin1Char('R'));
  const QString cupom = QString(300, QLatin1Char('C'));
  const QString l = TfmPagviaTrans::LinhaLogTransacao(
      {"05/03/2024 14:07:09", "127.0.0.1:8080", "1", desc50, "000100", "00000123", "000042", "77",
       "6035XXXXXXXX0011", "1000", "1", "D", "002", "00", resp60, "1", cupom});
  EXPECT_EQ(l.mid(0, 22), "05/03/2024 14:07:09   ");
  EXPECT_EQ(l.mid(22, 31), "127.0.0.1:8080                 ");
  // Numeric columns are right-aligned with one blank after: SIT "1" in 4, store code in 12, VALOR
  // in 11.
  EXPECT_EQ(l.mid(53, 4), "  1 ");
  EXPECT_EQ(l.mid(57, 36), QString(35, QLatin1Char('T')) + " ");
  EXPECT_EQ(l.mid(93, 12), "     000100 ");
  // NSU is left-aligned in 7 columns: "000042" and one blank.
  EXPECT_EQ(l.mid(114, 7), "000042 ");
  EXPECT_EQ(l.mid(132, 17), "6035XXXXXXXX0011 ");
  EXPECT_EQ(l.mid(149, 11), "      1000 ");
  EXPECT_EQ(l.mid(177, 51), QString(50, QLatin1Char('R')) + " ");
  EXPECT_EQ(l.mid(228, 7), "     1 ");
  // The receipt starts at column 235 and runs to the end of the line uncut.
  EXPECT_EQ(l.mid(235), cupom);
}

// Why a record's host call failed follows its line, on a line of its own
// that leaves the record's columns where they are.
TEST(LogTransacao, AFailedCallIsFollowedByItsReason) {
  PastaTemp pasta;
  QObject janela;
  TfmPagviaTrans t(pasta.Caminho(), &janela);
  TDataSet &ds = t.ListaTrans();
  const QString motivo = "IP1 https://10.0.0.5:443: certificado expirado; "
                         "IP2 https://10.0.0.6:443: conexão recusada";
  // Two records: one with a connection reason and one without, to show that only a non-empty
  // reason adds a line.
  for (const QString &m : {motivo, QString()}) {
    ds.Append();
    ds.FieldByName("DESCTRANS").SetAsString("VENDA DEBITO");
    ds.FieldByName("MOTIVO_CONEXAO").SetAsString(m);
    ds.Post();
  }
  t.GerarArquivoTransacao("PAGVIA_LOGTRANS.TXT");
  const QList<QByteArray> linhas = pasta.Le("log/PAGVIA_LOGTRANS.TXT").split('\n');
  // Lines end in "\r\n", so splitting on '\n' leaves a '\r' on each line and an empty last piece.
  // That makes 5 pieces for 4 lines.
  ASSERT_EQ(linhas.size(), 5); // header, record, reason, record, ""
  EXPECT_EQ(linhas[1].mid(57, 12), "VENDA DEBITO");
  // The reason line is indented by 22 blanks, the width of the DATAHORA column, and its "ã" is
  // written as the single Latin-1 byte 0xE3.
  EXPECT_EQ(linhas[2], QByteArray(22, ' ') + "MOTIVO: IP1 https://10.0.0.5:443: certificado "
                                             "expirado; IP2 https://10.0.0.6:443: conex\xE3o "
                                             "recusada\r");
  EXPECT_EQ(linhas[3].mid(57, 12), "VENDA DEBITO");
}

TEST(LogTransacao, ClosingFileNameCarriesTheSecond) {
  // The name takes a yymmddhhmmss stamp: 5 July 2023 at 13:45:07 becomes 230705134507.
  EXPECT_EQ(
      TfmPagviaTrans::NomeArqLogTransFechamento(QDateTime(QDate(2023, 7, 5), QTime(13, 45, 7))),
      "Pagvia_LogTransFecham_230705134507.txt");
}

TEST(ListaRecargacel, WrittenInFixedColumnsAndReadBack) {
  TRemListaOperRecargacel azul;
  azul.codigo = "01";
  azul.operadora = "OPERADORA AZUL";
  azul.nitem = 1;
  azul.ListaProdOperCelular = {{"1015", "R$ 15", "1500"}};
  TRemListaOperRecargacel verde;
  verde.codigo = "CODIGO-LONGO-DEMAIS";
  verde.operadora = "VERDE";
  verde.nitem = 3; // more than the list holds: only what is there is written
  verde.ListaProdOperCelular = {{"2010", "R$ 10", "1000"}, {"2030", "R$ 30", "12345678901234"}};
  // Layout: a 5-digit operator count, then for each operator a 10-wide code, a 40-wide name and a
  // 3-digit item count. Its product lines repeat the code and hold a 10-wide code, a 30-wide
  // product and a 10-wide value. Longer values are cut. The count written is the list's size, so
  // nitem 3 becomes 002.
  const QByteArray esperado = "00002\r\n"
                              "01        OPERADORA AZUL                          001\r\n"
                              "01        1015      R$ 15                         1500      \r\n"
                              "CODIGO-LONVERDE                                   002\r\n"
                              "CODIGO-LON2010      R$ 10                         1000      \r\n"
                              "CODIGO-LON2030      R$ 30                         1234567890\r\n";
  EXPECT_EQ(ArquivoListaRecargacel::Monta({azul, verde}), esperado);

  PastaTemp pasta;
  // An empty list returns false and creates no file.
  EXPECT_FALSE(ArquivoListaRecargacel::Grava(pasta.Caminho(), {})); // empty: nothing written
  EXPECT_FALSE(pasta.Existe(ArquivoListaRecargacel::kArquivo));
  ASSERT_TRUE(ArquivoListaRecargacel::Grava(pasta.Caminho(), {azul, verde}));
  EXPECT_EQ(pasta.Le(ArquivoListaRecargacel::kArquivo), esperado);
  const ArrayOfListaOperRecargacel lida = ArquivoListaRecargacel::Le(pasta.Caminho());
  ASSERT_EQ(lida.size(), 2);
  EXPECT_EQ(lida[1].codigo, "CODIGO-LON");
  EXPECT_EQ(lida[1].operadora, "VERDE");
  // nitem is read back from the file, so it holds the 2 that was written, not the original 3.
  EXPECT_EQ(lida[1].nitem, 2);
  ASSERT_EQ(lida[1].ListaProdOperCelular.size(), 2);
  EXPECT_EQ(lida[1].ListaProdOperCelular[1].codigo, "2030");
  EXPECT_EQ(lida[1].ListaProdOperCelular[1].produto, "R$ 30");
  EXPECT_EQ(lida[1].ListaProdOperCelular[1].valor, "1234567890");
}

TEST(ListaRecargacel, BadOrCutFilesKeepWhatWasRead) {
  // A count that is not a number makes the whole file unreadable, giving an empty list.
  EXPECT_TRUE(ArquivoListaRecargacel::Interpreta("XX\r\n01        A   001\r\n").isEmpty());
  const ArrayOfListaOperRecargacel cortada = ArquivoListaRecargacel::Interpreta(
      "00003\r\n"
      "01        AZUL                                    002\r\n"
      "01        1015      R$ 15                         1500      \r\n");
  // Three operators and two products are announced, but only one of each is present. What was read
  // is kept.
  ASSERT_EQ(cortada.size(), 1);
  EXPECT_EQ(cortada[0].ListaProdOperCelular.size(), 1);
  // more operator lines than announced: the extra ones are not read
  const ArrayOfListaOperRecargacel demais = ArquivoListaRecargacel::Interpreta(
      "00001\r\n"
      "01        AZUL                                    000\r\n"
      "02        VERDE                                   000\r\n");
  // Only as many operator lines as the count announces are read.
  EXPECT_EQ(demais.size(), 1);
  PastaTemp pasta;
  // With no file in the folder, the list read is empty.
  EXPECT_TRUE(ArquivoListaRecargacel::Le(pasta.Caminho()).isEmpty());
}

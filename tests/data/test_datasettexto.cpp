// The dataset text files: line layout, reading rules and durable rewrites.
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "crypto/Ansi.h"
#include "data/ArquivoSeguro.h"
#include "data/TDataSet.h"

namespace {

// One field of each type; NOME's declared size of 10 is what the truncation case below relies on.
QVector<TDefCampo> camposTeste() {
  return {{"NOME", TTipoCampo::String, 10},   {"QTDE", TTipoCampo::Integer, 0},
          {"PRECO", TTipoCampo::Float, 0},    {"TOTAL", TTipoCampo::Currency, 0},
          {"DATA", TTipoCampo::DateTime, 0},  {"OBS", TTipoCampo::Memo, 0}};
}

QByteArray linha(int reg, const char *nome, const QByteArray &valor) {
  char prefixo[64];
  // Builds one file line: the record number padded to five digits, the field name left-aligned in
  // 50 columns, then the value and CRLF; for example, linha(1, "NOME", "x") is "00001NOME", 46
  // blanks, "x" and CRLF.
  std::snprintf(prefixo, sizeof prefixo, "%5.5d%-50s", reg, nome);
  return QByteArray(prefixo) + valor + "\r\n";
}

} // namespace

// The expected bytes fix the format: ã as a single byte, numbers with a decimal comma, dates as
// dd/MM/yyyy with the time left out at midnight, and empty fields written as an empty value.
TEST(DataSetTexto, WritesTheExactLineLayoutInWindows1252) {
  PastaTemp pasta;
  TDataSet ds(camposTeste());
  ds.Open();
  ds.Append();
  ds.FieldByName("NOME").SetAsString(QStringLiteral("Versão"));
  ds.FieldByName("QTDE").SetAsInteger(-12);
  ds.FieldByName("PRECO").SetAsFloat(4.599);
  ds.FieldByName("TOTAL").SetAsFloat(10.5);
  ds.FieldByName("DATA").SetAsDateTime(QDateTime(QDate(2018, 12, 25), QTime(14, 3, 5)));
  // Tabs and line breaks are dropped from the memo, so "a\tb\r\nc" is stored as "abc" and each
  // field stays on one line.
  ds.FieldByName("OBS").SetAsString(QStringLiteral("a\tb\r\nc"));
  ds.Post();
  ds.Append();
  ds.FieldByName("DATA").SetAsDateTime(QDateTime(QDate(2018, 12, 25), QTime(0, 0)));
  ds.Post();
  ASSERT_TRUE(DataSetTexto::GravarTexto(pasta.Caminho(), "T.TXT", ds));

  const QByteArray esperado = linha(1, "NOME", "Vers\xe3o") + linha(1, "QTDE", "-12") +
                              linha(1, "PRECO", "4,599") + linha(1, "TOTAL", "10,5") +
                              linha(1, "DATA", "25/12/2018 14:03:05") + linha(1, "OBS", "abc") +
                              linha(2, "NOME", "") + linha(2, "QTDE", "") + linha(2, "PRECO", "") +
                              linha(2, "TOTAL", "") + linha(2, "DATA", "25/12/2018") +
                              linha(2, "OBS", "");
  EXPECT_EQ(pasta.Le("T.TXT"), esperado);
  const auto permissoes = QFile::permissions(pasta.Arquivo("T.TXT"));
  // The file is created readable and writable by its owner alone.
  EXPECT_TRUE(permissoes & QFile::ReadOwner && permissoes & QFile::WriteOwner);
  EXPECT_FALSE(permissoes & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                             QFile::WriteOther)); // owner only

  TDataSet lido(camposTeste());
  ASSERT_TRUE(DataSetTexto::LerTexto(pasta.Caminho(), "T.TXT", lido));
  ASSERT_EQ(lido.RecordCount(), 2);
  // After reading, the cursor is on the first record.
  EXPECT_EQ(lido.RecNo(), 1);
  EXPECT_EQ(lido.FieldByName("NOME").AsString(), QStringLiteral("Versão"));
  EXPECT_EQ(lido.FieldByName("QTDE").AsInteger(), -12);
  EXPECT_DOUBLE_EQ(lido.FieldByName("PRECO").AsFloat(), 4.599);
  EXPECT_EQ(lido.FieldByName("DATA").AsDateTime(),
            QDateTime(QDate(2018, 12, 25), QTime(14, 3, 5)));
  EXPECT_EQ(lido.FieldByName("OBS").AsString(), "abc");
  lido.Next();
  EXPECT_EQ(lido.FieldByName("QTDE").AsInteger(), 0);
  EXPECT_FALSE(lido.FieldByName("QTDE").IsNull()); // an empty integer reads back as 0
  EXPECT_EQ(lido.FieldByName("DATA").AsDateTime(), QDateTime(QDate(2018, 12, 25), QTime(0, 0)));
}

// Writing an empty dataset makes an empty file that reads back as zero records, and reading a
// missing file returns false.
TEST(DataSetTexto, EmptyAndMissingFiles) {
  PastaTemp pasta;
  TDataSet ds(camposTeste());
  ds.Open();
  ASSERT_TRUE(DataSetTexto::GravarTexto(pasta.Caminho(), "V.TXT", ds));
  EXPECT_TRUE(pasta.Le("V.TXT").isEmpty());
  EXPECT_TRUE(DataSetTexto::LerTexto(pasta.Caminho(), "V.TXT", ds));
  EXPECT_EQ(ds.RecordCount(), 0);

  ds.Append();
  ds.FieldByName("NOME").SetAsString("x");
  ds.Post();
  EXPECT_FALSE(DataSetTexto::LerTexto(pasta.Caminho(), "NAOEXISTE.TXT", ds));
  EXPECT_EQ(ds.RecordCount(), 0); // earlier contents are gone
}

// Each case: the file's lines and what the first record(s) must hold.
struct CasoLeitura {
  const char *nome;
  QByteArray arquivo;
  int registros;
  // The field checked on the last record read; null means only the record count is checked.
  const char *campo;
  QString esperado;
};

class LeituraDataSet : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(LeituraDataSet, ReadsEachLineByTheRules) {
  const CasoLeitura &c = GetParam();
  TDataSet ds(camposTeste());
  // LerBytes parses bytes directly, so these cases need no file.
  DataSetTexto::LerBytes(c.arquivo, ds);
  ASSERT_EQ(ds.RecordCount(), c.registros) << c.nome;
  if (c.campo) {
    ds.Last();
    EXPECT_EQ(ds.FieldByName(c.campo).AsString(), c.esperado) << c.nome;
  }
}

// Each case isolates one rule: fields not in the definition are skipped, strings are cut to their
// declared size, a value that fails to parse is dropped without losing the rest of the record, and
// a record number already seen starts a new record unless it repeats the previous line's.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraDataSet,
    ::testing::Values(
        CasoLeitura{"unknown field skipped, others kept",
                    linha(1, "XPTO", "1") + linha(1, "NOME", "abc"), 1, "NOME", "abc"},
        CasoLeitura{"trailing blanks go, leading stay", linha(1, "NOME", "  ab   "), 1, "NOME",
                    "  ab"},
        CasoLeitura{"string keeps its declared size", linha(1, "NOME", "0123456789ABCDEF"), 1,
                    "NOME", "0123456789"},
        CasoLeitura{"memo trimmed both sides", linha(1, "OBS", "   texto livre  "), 1, "OBS",
                    "texto livre"},
        CasoLeitura{"short line names a field, empty value",
                    QByteArray("00001NOME\r\n") + linha(1, "QTDE", "7"), 1, "NOME", ""},
        CasoLeitura{"bad integer loses only its own value",
                    linha(1, "QTDE", "abc") + linha(1, "NOME", "ok"), 1, "QTDE", ""},
        CasoLeitura{"bad date loses only its own value",
                    linha(1, "DATA", "31/02/2020") + linha(1, "NOME", "ok"), 1, "NOME", "ok"},
        CasoLeitura{"integer slice is 19 characters",
                    linha(1, "QTDE", "12                       99"), 1, "QTDE", "12"},
        CasoLeitura{"two records", linha(1, "NOME", "a") + linha(2, "NOME", "b"), 2, "NOME", "b"},
        CasoLeitura{"a key seen before, not on the line before, starts a record",
                    linha(1, "NOME", "a") + linha(2, "NOME", "b") + linha(1, "NOME", "c"), 3,
                    "NOME", "c"},
        CasoLeitura{"LF-only line ends", QByteArray("00001NOME") + QByteArray(46, ' ') + "x\n", 1,
                    "NOME", "x"},
        CasoLeitura{"lines without a key before the first record are ignored",
                    QByteArray("     NOME") + QByteArray(46, ' ') + "x\r\n", 0, nullptr, ""}));

// A base64 memo wrapped at 76 columns is written as one line, so the file has two lines (IMAGEMB64
// and X) and reads back as the unwrapped text.
TEST(DataSetTexto, Base64MemoStaysOnOneLine) {
  PastaTemp pasta;
  const QByteArray dados(300, '\xAB');
  QString b64;
  const QString plano = QString::fromLatin1(dados.toBase64());
  for (qsizetype i = 0; i < plano.size(); i += 76)
    b64 += plano.mid(i, 76) + "\r\n";
  TDataSet ds({{"IMAGEMB64", TTipoCampo::Memo, 0}, {"X", TTipoCampo::String, 1}});
  ds.Open();
  ds.Append();
  ds.FieldByName("IMAGEMB64").SetAsString(b64);
  ds.FieldByName("X").SetAsString("1");
  ds.Post();
  ASSERT_TRUE(DataSetTexto::GravarTexto(pasta.Caminho(), "M.TXT", ds));
  EXPECT_EQ(pasta.Le("M.TXT").count("\r\n"), 2);
  ASSERT_TRUE(DataSetTexto::LerTexto(pasta.Caminho(), "M.TXT", ds));
  EXPECT_EQ(ds.FieldByName("IMAGEMB64").AsString(), plano);
  EXPECT_EQ(QByteArray::fromBase64(ds.FieldByName("IMAGEMB64").AsString().toLatin1()), dados);
}

// A rewrite interrupted at any byte leaves the previous file whole; a finished
// one leaves the new file; a failed one reports false.
TEST(ArquivoSeguro, InterruptedRewriteLeavesOldOrNewFile) {
  // The write is cut after every 37th byte, from 0 up to the new content's size. Each cut write
  // must fail and leave the old file readable, and -1 turns the simulation off before each check.
  PastaTemp pasta;
  TDataSet ds(camposTeste());
  ds.Open();
  ds.Append();
  ds.FieldByName("NOME").SetAsString("antigo");
  ds.Post();
  ASSERT_TRUE(DataSetTexto::GravarTexto(pasta.Caminho(), "C.TXT", ds));
  const QByteArray antigo = pasta.Le("C.TXT");

  ds.Edit();
  ds.FieldByName("NOME").SetAsString("novo");
  ds.FieldByName("OBS").SetAsString(QString(500, 'z'));
  ds.Post();
  // GravarBytes gives the exact bytes GravarTexto writes, which sets the range of cut points and
  // the final comparison.
  const QByteArray novo = DataSetTexto::GravarBytes(ds);
  for (qint64 corte = 0; corte < novo.size(); corte += 37) {
    ArquivoSeguro::SimulaQuedaAposBytes(corte);
    EXPECT_FALSE(DataSetTexto::GravarTexto(pasta.Caminho(), "C.TXT", ds));
    ArquivoSeguro::SimulaQuedaAposBytes(-1);
    ASSERT_EQ(pasta.Le("C.TXT"), antigo) << "cut at " << corte;
    TDataSet lido(camposTeste());
    ASSERT_TRUE(DataSetTexto::LerTexto(pasta.Caminho(), "C.TXT", lido));
    EXPECT_EQ(lido.FieldByName("NOME").AsString(), "antigo");
  }
  // With the simulation off, the same write succeeds and the file holds exactly the new bytes.
  ASSERT_TRUE(DataSetTexto::GravarTexto(pasta.Caminho(), "C.TXT", ds));
  EXPECT_EQ(pasta.Le("C.TXT"), novo);

  // A folder that cannot be written: false, nothing replaced.
  EXPECT_FALSE(ArquivoSeguro::Grava(pasta.Arquivo("naoexiste/C.TXT"), novo));
}

// Cancel discards an insert that was not posted and undoes an edit of an existing record.
TEST(TDataSet, NavigationEditCancelDelete) {
  TDataSet ds(camposTeste());
  ds.Open();
  EXPECT_TRUE(ds.Eof());
  ds.Edit(); // on an empty dataset Edit appends the first record
  EXPECT_EQ(ds.State(), TDataSet::dsInsert);
  ds.FieldByName("NOME").SetAsString("a");
  ds.Append(); // posts the pending record
  ds.FieldByName("NOME").SetAsString("b");
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("mudado");
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "a");
  for (const char *n : {"b", "c"}) {
    ds.Append();
    ds.FieldByName("NOME").SetAsString(n);
    ds.Post();
  }
  QStringList vistos;
  for (ds.First(); !ds.Eof(); ds.Next())
    vistos << ds.FieldByName("NOME").AsString();
  EXPECT_EQ(vistos, QStringList({"a", "b", "c"}));
  ds.SetRecNo(2);
  // After Delete, the cursor moves to the record that followed, here "c" in place of "b".
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "c");
}

// The other edition's configuration ("config_pagvia.cfg" and the brand
// table), the first-start import with a stand-in converter, and the labels
// of a pasted provisioning e-mail.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

#include "PastaTemp.h"
#include "ProgramaDeTeste.h"
#include "crypto/SenhaTerminal.h"
#include "data/ArquivoSeguro.h"
#include "data/Configuracao.h"
#include "data/TArqPagviaJava.h"
#include "data/TfmPagviaLerDadosEmail.h"

// Lets gtest show a QString as quoted text in a failure message instead of its raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

// Brand table shared by the import tests: the address under [Importacao] becomes IP, and each name
// under [Bandeiras] maps a brand to its port. The first test expects the host segment "termora_SUL
// " to find termora_sul, so brand and blank differences are part of what is checked.
const QByteArray kBandeiras = "[Importacao]\r\nIP=autorizador.example\r\n"
                              "[Bandeiras]\r\ntermora_sul=5201\r\ntermora_norte=5210\r\n";

// Each call overwrites the other edition's file and reads it into a fresh record, so a case in a
// loop sees only its own lines. The brand table has to be written to the folder first for PORTA
// and IP to be filled from it.
TDataSet Importa(const PastaTemp &pasta, const QByteArray &cfgJava) {
  pasta.Escreve(TArqPagviaJava::kArquivoConfigJava, cfgJava);
  TArqPagviaJava java(pasta.Caminho());
  java.LerArqJavaConfig();
  TDataSet ds;
  java.GetDadosCfg(ds);
  return ds;
}

} // namespace

TEST(Importacao, OtherEditionFileToRecord) {
  PastaTemp pasta;
  pasta.Escreve(TArqPagviaJava::kArquivoBandeiras, kBandeiras);
  // dados.terminal appears twice, so the test checks that the later value wins. NSU is read as a
  // number and raised by 1000: 41 becomes 1041. The port comes from the brand segment of the host:
  // termora_SUL gives 5201 from the table.
  TDataSet ds =
      Importa(pasta, "#dados\r\ndados.bandeira=SUL\r\ndados.razao=Posto Um \r\n"
                     "dados.cnpj=1\r\ndados.codigo=000100\r\ndados.terminal=00000001\r\n"
                     "dados.senha=4321\r\ndados.NSU=41\r\ndados.NSUTX=7\r\n"
                     "dados.timeoutws=30\r\ndados.impressora=Balcao\r\n"
                     "dados.ImpGrafica=true\r\ndados.ImpCupomTela=TRUE\r\n"
                     "dados.ImpressaoManual=1\r\ndados.EnviaFormFeed=false\r\n"
                     "dados.proxyhost=proxy\r\ndados.host=http://h/termora_SUL /Servico.jws\r\n"
                     "dados.terminal=00000009\r\n");
  // The import always yields a single record, whatever the number of lines read.
  ASSERT_EQ(ds.RecordCount(), 1);
  const QHash<QString, QString> esperado = {
      {"BANDEIRA", "SUL"},
      {"BANDEIRA_IMAGEM", ""},
      {"NOME_WEBSERV", "IHostPagviaServ"},
      {"IP", "autorizador.example"},
      {"PORTA", "5201"},
      {"TIMEOUT", "30"},
      {"RAZAO_SOCIAL", "Posto Um"}, // (string fields lose trailing blanks in the file only)
      {"CNPJ", "1"},
      {"CODIGO_LOJA", "000100"},
      {"TERMINAL", "00000009"}, // a later line overrides
      {"SENHA", "4321"},
      {"IMPRESSORA_NOME", "Balcao"},
      {"IMPRESSORA_GRAFICA", "1"},
      {"IMPRESSORA_CUPTELA", "1"},
      {"IMPRESSORA_MANUAL", "0"},
      {"IMPRESSORA_AVPAG", "0"},
      {"NSU", "1041"},
      {"IP2", ""},
      {"DESATIVA_DOWNLOAD", ""}};
  // Values are trimmed before comparing, so padding in a field does not count. The key is streamed
  // so that a failure names the field that differs.
  for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
    EXPECT_EQ(ds.FieldByName(it.key()).AsString().trimmed(), it.value()) << it.key().toStdString();
}

TEST(Importacao, NsuAndPortRules) {
  PastaTemp pasta;
  pasta.Escreve(TArqPagviaJava::kArquivoBandeiras, kBandeiras);
  // An empty or non-numeric NSU falls back to 1000. The table port is used only when the host has
  // the brand segment followed by "/Servico.jws" and the brand is in the table. In every other
  // case it falls back to 5000.
  const struct {
    const char *linhas;
    const char *nsu;
    const char *porta;
  } casos[] = {
      {"dados.NSU=\r\n", "1000", "5000"},
      {"dados.NSU=abc\r\n", "1000", "5000"},
      {"dados.host=http://h/termora_norte/Servico.jws\r\n", "1000", "5210"},
      {"dados.host=http://h/termora_norte/outro\r\n", "1000", "5000"},       // no "/Servico.jws"
      {"dados.host=/Servico.jws/termora_norte\r\n", "1000", "5000"},         // wrong order
      {"dados.host=http://h/termora_oeste/Servico.jws\r\n", "1000", "5000"}, // not in the table
  };
  // The brand table stays in the folder through every case, and only the converted file changes.
  for (const auto &c : casos) {
    TDataSet ds = Importa(pasta, c.linhas);
    EXPECT_EQ(ds.FieldByName("NSU").AsString(), c.nsu) << c.linhas;
    EXPECT_EQ(ds.FieldByName("PORTA").AsString(), c.porta) << c.linhas;
  }
  // Without the brand table: the default port and no address.
  QFile::remove(pasta.Arquivo(TArqPagviaJava::kArquivoBandeiras));
  // The host names a known brand, but with the table removed the port still falls back to 5000 and
  // the address stays empty.
  TDataSet ds = Importa(pasta, "dados.host=http://h/termora_norte/Servico.jws\r\n");
  EXPECT_EQ(ds.FieldByName("PORTA").AsString(), "5000");
  EXPECT_EQ(ds.FieldByName("IP").AsString(), "");
  // No file at all: an empty record with the defaults.
  QFile::remove(pasta.Arquivo(TArqPagviaJava::kArquivoConfigJava));
  // Reading with no file at all still fills ds, reused from the previous step, with the defaults
  // instead of leaving the last values.
  TArqPagviaJava java(pasta.Caminho());
  java.LerArqJavaConfig();
  java.GetDadosCfg(ds);
  EXPECT_EQ(ds.FieldByName("NOME_WEBSERV").AsString(), "IHostPagviaServ");
  EXPECT_EQ(ds.FieldByName("BANDEIRA").AsString(), "");
  EXPECT_EQ(ds.FieldByName("NSU").AsString(), "1000");
}

TEST(Importacao, FirstStartRunsTheConverterWithoutAShell) {
  PastaTemp pasta, bin;
  // The stand-in converter records how it was called and writes the output
  // the real one would.
  PathDeTeste path(bin);
  EscrevePrograma(bin, "java",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > chamada.txt\n"
                  "[ -f dadosConfig.properties ] || exit 3\n"
                  "printf 'dados.bandeira=SUL\\r\\ndados.senha=4321\\r\\ndados.NSU=5\\r\\n'"
                  " > config_pagvia.cfg\n");
  TDataSet cfg;
  // Without the properties file the import fails before starting the converter, which is why no
  // chamada.txt appears.
  EXPECT_FALSE(ImportacaoJava::Importa(pasta.Caminho(), cfg)); // no properties file
  EXPECT_FALSE(pasta.Existe("chamada.txt"));

  pasta.Escreve(TArqPagviaJava::kArquivoPropriedades, "bandeira=SUL\n");
  ASSERT_TRUE(ImportacaoJava::Importa(pasta.Caminho(), cfg));
  // The jar path arrives as one argument of its own after "-jar", in the terminal folder, so the
  // converter's working directory is that folder.
  EXPECT_EQ(pasta.Le("chamada.txt"),
            "-jar\n" + pasta.Arquivo("cria_arq_config_pagvia.jar").toLocal8Bit() + "\n");
  EXPECT_EQ(cfg.FieldByName("BANDEIRA").AsString(), "SUL");
  // The converted NSU of 5 is raised by 1000, giving 1005.
  EXPECT_EQ(cfg.FieldByName("NSU").AsInteger(), 1005);
  const QString guardada = cfg.FieldByName("SENHA").AsString();
  // The password is kept as 16 characters instead of the clear "4321". Decrypting it with the same
  // folder gives the original back.
  EXPECT_EQ(guardada.size(), 16);
  EXPECT_EQ(SenhaTerminal::GetSenhaOpDecriptoTransHex(pasta.Caminho(), guardada), "4321");

  // With a configuration file the import never runs.
  ASSERT_TRUE(Configuracao::Salva(pasta.Caminho(), cfg));
  QFile::remove(pasta.Arquivo("chamada.txt"));
  // Once a configuration is saved, Importa returns false and never starts the converter.
  EXPECT_FALSE(ImportacaoJava::Importa(pasta.Caminho(), cfg));
  EXPECT_FALSE(pasta.Existe("chamada.txt"));
}

TEST(Importacao, MissingJavaOrHungConverterDoesNotHoldTheStart) {
  PastaTemp pasta, bin;
  pasta.Escreve(TArqPagviaJava::kArquivoPropriedades, "x\n");
  {
    // nothing converted: the import fails, saying why, and fills nothing
    PathDeTeste semJava(bin, true); // PATH holds only an empty folder
    TDataSet cfg;
    QString erro;
    EXPECT_FALSE(ImportacaoJava::Importa(pasta.Caminho(), cfg, &erro));
    EXPECT_TRUE(erro.contains("config_pagvia.cfg")) << erro.toStdString();
    EXPECT_EQ(cfg.RecordCount(), 0);
  }
  PathDeTeste path(bin);
  // A converter that sleeps 30 seconds stands in for a hung one.
  EscrevePrograma(bin, "java", "#!/bin/sh\nexec sleep 30\n");
  // The wait is cut to 300 ms so the import gives up well under the 5000 ms the test allows.
  ImportacaoJava::DefineEsperaConversor(300);
  QElapsedTimer t;
  t.start();
  TDataSet cfg;
  EXPECT_FALSE(ImportacaoJava::Importa(pasta.Caminho(), cfg));
  EXPECT_LT(t.elapsed(), 5000);
  // The wait is set back to 30000 so the shorter wait does not carry into other tests.
  ImportacaoJava::DefineEsperaConversor(30000);
}

// A converted file that cannot be read or holds no NSU is no import: an NSU
// restarted at 1000 could repeat one the other edition already sent.
TEST(Importacao, FileWithoutTheNsuIsRefused) {
  PastaTemp pasta, bin;
  PathDeTeste path(bin);
  // The converter exits with success without writing anything, so the file the test writes is the
  // one the import reads.
  EscrevePrograma(bin, "java", "#!/bin/sh\nexit 0\n");
  pasta.Escreve(TArqPagviaJava::kArquivoPropriedades, "x\n");
  // The cases are an empty file, bytes that form no config line, and a file whose NSU line has no
  // value.
  const QByteArray casos[] = {"", "\x93\x01\xfe\r\nlixo", "dados.codigo=1\r\ndados.NSU=\r\n"};
  for (const QByteArray &c : casos) {
    pasta.Escreve(TArqPagviaJava::kArquivoConfigJava, c);
    TDataSet cfg;
    QString erro;
    EXPECT_FALSE(ImportacaoJava::Importa(pasta.Caminho(), cfg, &erro)) << c.toStdString();
    EXPECT_TRUE(erro.contains("NSU")) << erro.toStdString();
  }
  // A simulated EIO on reading the converted file must be reported as a read error, not as a
  // missing NSU.
  ArquivoSeguro::SimulaFalhaLeitura(TArqPagviaJava::kArquivoConfigJava, EIO);
  TDataSet cfg;
  QString erro;
  EXPECT_FALSE(ImportacaoJava::Importa(pasta.Caminho(), cfg, &erro));
  // An empty name and 0 turn the simulated failure off before the checks, so it stays active only
  // for the one call.
  ArquivoSeguro::SimulaFalhaLeitura(QString(), 0);
  EXPECT_TRUE(erro.contains("erro de leitura")) << erro.toStdString();
}

TEST(Importacao, EmailLabels) {
  const struct {
    const char *texto;
    const char *rotulo;
    const char *valor;
  } casos[] = {
      {"Bandeira: SUL", "Bandeira:", "SUL"},
      {"olá\nBANDEIRA:   SUL  \nfim", "Bandeira:", "SUL"},   // case of a-z, blanks
      {"bandeira:SUL\nBandeira: NORTE", "Bandeira:", "SUL"}, // the first line wins
      {"nada aqui", "Bandeira:", ""},                        // missing label
      {"Razão Social: São João", "Razão Social:", "So Joo"}, // accents dropped
      {"RAZãO SOCIAL: X", "Razão Social:", "X"},             // only a-z folded
      {"RAZÃO SOCIAL: X", "Razão Social:", ""},              // Ã is not ã
      {"   Senha: 4321", "Senha:", "ha: 4321"},              // label not at the start
      {"Senha: 12{34}|~5\t", "Senha:", "12345"},             // codes 32..122 only
      {"Host WebService: https://a.example/x", "Host WebService:", "https://a.example/x"},
      {"Endereço WebService (contingência): b.example",
       "Endereço WebService (contingência):", "b.example"},
      {"Número do Terminal: 00000001\r", "Número do Terminal:", "00000001"},
      {"Código da Loja:", "Código da Loja:", ""},
  };
  // Each text is split only on '\n', so a trailing '\r' stays in the line and is removed by the
  // same 32..122 filter.
  for (const auto &c : casos)
    EXPECT_EQ(TfmPagviaLerDadosEmail::ExtraiValor(QString::fromUtf8(c.texto).split('\n'),
                                                  QString::fromUtf8(c.rotulo)),
              QString::fromUtf8(c.valor))
        << c.texto;
  // The form knows nine labels, more than these cases cover.
  EXPECT_EQ(TfmPagviaLerDadosEmail::Rotulos().size(), 9);
}

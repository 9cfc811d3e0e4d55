// Reading an HTTP answer as it arrives: lengths, chunks, interim answers,
// answers cut short and answers too big.
#include <gtest/gtest.h>

#include "host/TTransporteHttp.h"

// Each case gives Analisa the bytes received so far, whether the peer has closed, and a body cap
// of 100; the result is 1 for a complete answer, 0 when more bytes are needed and -1 when the
// answer cannot be read.
TEST(TransporteHttp, AnalisaARespostaAMedidaQueChega) {
  // Status and Content-Type lines only, without the blank line, so every case adds its own framing
  // headers and the end of the header, and every complete case is checked against this same status
  // and type.
  const QByteArray cab = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
  const struct {
    const char *caso;
    QByteArray dados;
    // True once the peer has closed: an answer with no length and no chunks then ends there, and
    // one still short of its end turns from 0 into -1.
    bool fechado;
    int esperado;
    const char *corpo;
  } casos[] = {
      {"com tamanho", cab + "Content-Length: 5\r\n\r\nabcde", false, 1, "abcde"},
      {"com tamanho, falta chegar", cab + "Content-Length: 5\r\n\r\nabc", false, 0, ""},
      {"com tamanho, fechou antes", cab + "Content-Length: 5\r\n\r\nabc", true, -1, ""},
      {"bytes além do tamanho", cab + "Content-Length: 3\r\n\r\nabcde", false, 1, "abc"},
      {"em pedaços", cab + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=1\r\nde\r\n0\r\n\r\n",
       false, 1, "abcde"},
      {"em pedaços, falta o último", cab + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", false,
       0, ""},
      {"em pedaços, fechou antes", cab + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true, -1,
       ""},
      {"pedaço de tamanho ilegível",
       cab + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", false, -1, ""},
      {"até o fim da conexão", cab + "Connection: close\r\n\r\nabcde", true, 1, "abcde"},
      {"até o fim da conexão, aberta", cab + "\r\nabcde", false, 0, ""},
      {"resposta provisória antes",
       "HTTP/1.1 100 Continue\r\n\r\n" + cab + "Content-Length: 2\r\n\r\nok", false, 1, "ok"},
      {"cabeçalho incompleto", cab, false, 0, ""},
      {"cabeçalho incompleto, fechou", cab, true, -1, ""},
      {"não é HTTP", "SSH-2.0-x\r\n\r\n", false, -1, ""},
      {"tamanho anunciado grande demais", cab + "Content-Length: 101\r\n\r\n", false, -1, ""},
      {"pedaços grandes demais", cab + "Transfer-Encoding: chunked\r\n\r\n65\r\n", false, -1, ""},
      {"sem tamanho, grande demais", cab + "\r\n" + QByteArray(101, 'x'), false, -1, ""},
      {"tamanho negativo", cab + "Content-Length: -1\r\n\r\n", false, -1, ""},
      {"tamanho que não cabe em 64 bits", cab + "Content-Length: 99999999999999999999\r\n\r\n",
       false, -1, ""},
      {"dois tamanhos diferentes", cab + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false,
       -1, ""},
      {"tamanho repetido igual", cab + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nok", false, 1,
       "ok"},
      // 1 + 7fffffffffffffff overflows a signed sum
      {"pedaço que transborda a soma",
       cab + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n7fffffffffffffff\r\n" +
           QByteArray(200, 'x'),
       false, -1, ""},
      {"pedaço de tamanho sem fim",
       cab + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffffffffff\r\n", false, -1, ""},
      {"pedaço com sinal", cab + "Transfer-Encoding: chunked\r\n\r\n-1\r\n", false, -1, ""},
      {"pedaço sem fim de linha depois dos dados",
       cab + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcXY0\r\n\r\n", false, -1, ""},
      {"pedaços com linhas de fecho",
       cab + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n", false, 1,
       "ab"},
      {"pedaços com linhas de fecho incompletas",
       cab + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nX-A: 1\r\n", false, 0, ""},
      // a body within the cap in 1-byte chunks, more than twice the cap on the wire
      {"pedaços miúdos além do dobro do limite",
       cab + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray("1;extensao\r\nx\r\n").repeated(100),
       false, -1, ""},
      {"respostas provisórias sem fim", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(3000),
       false, -1, ""},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    TTransporteHttp::TResposta r;
    // The cap is 100 bytes: a declared length of 101, a first chunk sized hex 65, which is 101, or
    // 101 bytes with no framing each give -1, as do 100 one-byte chunks whose body alone would
    // fit.
    EXPECT_EQ(TTransporteHttp::Analisa(c.dados, c.fechado, 100, r), c.esperado);
    // On 0 or -1 nothing is asserted about r, so only complete answers have their parsed fields
    // checked.
    if (c.esperado == 1) {
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.tipo, "application/soap+xml; charset=utf-8");
      EXPECT_EQ(r.corpo, c.corpo);
    }
  }
}

// The same answers are read whole, then fed as one growing prefix at a time with one TLeitura
// carried across calls, and must end with the same result and the same body.
TEST(TransporteHttp, LerAosPoucosDaOMesmoQueLerDeUmaVez) {
  const QByteArray cab = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
  const QByteArray respostas[] = {
      cab + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n10;x=y\r\n0123456789abcdef\r\n"
            "0\r\nX-A: 1\r\n\r\n",
      cab + "Content-Length: 5\r\n\r\nabcde",
      cab + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n7fffffffffffffff\r\nxxxx",
  };
  for (const QByteArray &tudo : respostas) {
    SCOPED_TRACE(tudo.toStdString());
    TTransporteHttp::TResposta inteira;
    const int esperado = TTransporteHttp::Analisa(tudo, false, 100, inteira);
    // Each sample must be decided when given whole, so the byte-by-byte loop has a result to
    // match: here two complete answers and one whose chunk sizes overflow.
    ASSERT_NE(esperado, 0);
    // byte by byte, the reading kept between calls as the link keeps it
    TTransporteHttp::TResposta r;
    TTransporteHttp::TLeitura leitura;
    int obtido = 0;
    qsizetype n = 0;
    // Stops at the first nonzero result, so the prefix compared is the shortest one the parser
    // decides on; n never grows past the full size.
    while (obtido == 0 && n < tudo.size())
      obtido = TTransporteHttp::Analisa(tudo.left(++n), false, 100, r, &leitura);
    EXPECT_EQ(obtido, esperado);
    EXPECT_EQ(r.corpo, inteira.corpo);
  }
}

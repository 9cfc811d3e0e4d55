// Reading an HTTP answer as it arrives: lengths, chunks, interim answers,
// answers cut short and answers too big.
#include <gtest/gtest.h>

#include "host/TTransporteHttp.h"

TEST(TransporteHttp, AnalisaARespostaAMedidaQueChega) {
  const QByteArray cab = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
  const struct {
    const char *caso;
    QByteArray dados;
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
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    TTransporteHttp::TResposta r;
    EXPECT_EQ(TTransporteHttp::Analisa(c.dados, c.fechado, 100, r), c.esperado);
    if (c.esperado == 1) {
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.tipo, "application/soap+xml; charset=utf-8");
      EXPECT_EQ(r.corpo, c.corpo);
    }
  }
}

/*
 * Wraps one TDES cipher per call around two fixed 1001-byte work arrays. Executa builds a fresh
 * ECB cipher pointed at g_input and g_output, copies the input in, runs one encipher or decipher
 * pass and frees the cipher; cripto_chave and decripto_chave then copy the result out and zero
 * g_output. The hexadecimal forms put StrToHex and HexToStr around those two, and the text form
 * adds a four-digit length prefix and '0' padding before the same path. Every call on one object
 * reuses the same member arrays, so calls on one object must not overlap.
 */
#include "crypto/TCriptodes.h"

#include "crypto/Ansi.h"
#include "crypto/TDES.h"

namespace {
// Padding that brings a length n to the next whole 8-character block; a
// multiple of 8 stays as it is and an empty text gets one full block.
qsizetype preenchimento(qsizetype n) {
  // Worked values: n = 9 gives q = 1 and padding 16 - 9 = 7; n = 8 gives q = 0 and padding 0; n =
  // 0 gives q = 0 and padding 8.
  const qsizetype q = n > 0 ? (n - 1) / 8 : 0; // trunc((n - 1) / 8), toward zero
  return (q + 1) * 8 - n;
}

QByteArray erro(const char *texto) {
  return Ansi::ParaAnsi(QString::fromUtf8(texto));
}
} // namespace

TCriptodes::TCriptodes() = default;

TCriptodes::~TCriptodes() {
  ZeraMemoria(g_input.data(), g_input.size());
  ZeraMemoria(g_output.data(), g_output.size());
}

char TCriptodes::ByteToHex(quint8 valor) {
  valor &= 15;
  return char(valor < 10 ? '0' + valor : 'A' + valor - 10);
}

quint8 TCriptodes::HexToByte(char c) {
  const quint8 codigo = quint8(c);
  // 'A' (65) gives 10, while 'a' (97) gives 42, whose low four bits are also 10. That is why
  // lowercase decodes like uppercase once the caller masks with 15.
  return quint8(codigo <= '9' ? codigo - 48 : codigo - 55);
}

QByteArray TCriptodes::StrToHex(QByteArrayView bytes) {
  QByteArray r(bytes.size() * 2, Qt::Uninitialized);
  char *p = r.data();
  for (const char b : bytes) {
    *p++ = ByteToHex(quint8(b) >> 4);
    *p++ = ByteToHex(quint8(b) & 15);
  }
  return r;
}

QByteArray TCriptodes::HexToStr(QByteArrayView hex) {
  QByteArray r;
  r.reserve(hex.size() / 2);
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    // The cast to 8 bits keeps only the low nibble of the first digit, shifted into the high half.
    const quint8 alto = quint8(HexToByte(hex[i]) << 4);
    r.append(char(alto | (HexToByte(hex[i + 1]) & 15)));
  }
  return r;
}

QByteArray TCriptodes::ArrayToString(QByteArrayView array, qint64 n) {
  if (n < 0 || n > 2147483646)
    return {};
  // With n = kTamanhoMaximo this takes 1001 bytes, the whole of g_output.
  return array.first(qMin<qint64>(n + 1, array.size())).toByteArray();
}

QByteArray TCriptodes::GetStringLimpa(QByteArrayView bytes) {
  qsizetype n = 0;
  while (n < bytes.size() && quint8(bytes[n]) >= 32)
    ++n;
  return bytes.first(n).toByteArray();
}

QByteArray TCriptodes::normaliza_chave(const QByteArray &chave) {
  return QByteArray(preenchimento(chave.size()), '0') + chave;
}

QByteArray TCriptodes::normaliza_texto(const QByteArray &texto) {
  return texto + QByteArray(preenchimento(texto.size()), '0');
}

void TCriptodes::CreateTDes(TCipherMode modo) {
  // Zeroing g_output matters for decryption: the cipher writes at most 1000 bytes, so everything
  // past the result, including the last byte, reads as 0. decripto_chave's cut therefore always
  // finds an end.
  g_input.fill(0);
  g_output.fill(0);
  g_des = std::make_unique<TDES>();
  g_des->SetCipherMode(modo);
  g_des->SetInputType(TSourceType::SourceByteArray);
  g_des->pInputArray = g_input.data();
  g_des->pOutputArray = g_output.data();
}

void TCriptodes::FreeTDes() {
  g_des.reset();
  ZeraMemoria(g_input.data(), g_input.size());
}

int TCriptodes::Executa(const QByteArray &entrada, const QByteArray &chave, bool cifra) {
  if (entrada.size() > kTamanhoMaximo)
    return -1;
  CreateTDes(TCipherMode::ECBMode);
  g_des->SetKey(chave);
  std::copy(entrada.cbegin(), entrada.cend(), g_input.begin());
  // The bound checked above keeps the length at or below 1000, so it fits in 16 bits.
  g_des->SetInputLength(quint16(entrada.size()));
  const bool ok = cifra ? g_des->EncipherData(false) : g_des->DecipherData(false);
  // After the call the cipher reports the padded length, for example 5 input bytes give 8.
  const int tamanho = ok ? g_des->InputLength() : -1;
  FreeTDes();
  return tamanho;
}

QByteArray TCriptodes::cripto_chave(const QByteArray &plano, const QByteArray &chave) {
  const int tamanho = Executa(plano, chave, true);
  if (tamanho < 0)
    return {};
  QByteArray r(reinterpret_cast<const char *>(g_output.data()), tamanho);
  ZeraMemoria(g_output.data(), g_output.size());
  return r;
}

QByteArray TCriptodes::decripto_chave(const QByteArray &cifrado, const QByteArray &chave) {
  if (Executa(cifrado, chave, false) < 0)
    return {};
  // the padding (zero bytes) and anything after it end the text
  const QByteArrayView saida(reinterpret_cast<const char *>(g_output.data()), g_output.size());
  // ArrayToString with 1000 gives all 1001 bytes, and the last one is always zero. The cut stops
  // at the first zero padding byte, or earlier at any plain byte below 32.
  QByteArray r = GetStringLimpa(ArrayToString(saida, kTamanhoMaximo));
  ZeraMemoria(g_output.data(), g_output.size());
  return r;
}

QByteArray TCriptodes::cripto_senhahex(const QByteArray &plano, const QByteArray &chave) {
  return StrToHex(cripto_chave(plano, chave));
}

QByteArray TCriptodes::decripto_senhahex(const QByteArray &hex, const QByteArray &chave) {
  return decripto_chave(HexToStr(hex), chave);
}

int TCriptodes::cripto_texto(const QByteArray &chave, const QByteArray &texto, QByteArray &saida) {
  if (texto.size() > kTamanhoMaximoTexto) {
    saida = erro("Texto com mais de 996 caracteres.");
    return -1;
  }
  const QByteArray k = normaliza_chave(chave);
  // Worked example: "ABC" becomes "0003ABC", then is padded to "0003ABC0". A key "1234" becomes
  // "00001234".
  const QByteArray p =
      normaliza_texto(QByteArray::number(texto.size()).rightJustified(4, '0') + texto);
  saida = StrToHex(cripto_chave(p, k));
  return 0;
}

int TCriptodes::decripto_texto(const QByteArray &chave, const QByteArray &hex, QByteArray &saida) {
  // 2001 digits are allowed because HexToStr drops the unpaired last digit, which leaves 1000
  // bytes.
  if (hex.size() > 2 * kTamanhoMaximo + 1) {
    saida = erro("Texto cifrado com mais de 1000 bytes.");
    return -1;
  }
  const QByteArray k = normaliza_chave(chave);
  const QByteArray p = decripto_chave(HexToStr(hex), k);
  // the first four characters are the length of the text
  bool numero = p.size() >= 4;
  for (qsizetype i = 0; numero && i < 4; ++i)
    numero = p[i] >= '0' && p[i] <= '9';
  if (!numero) {
    saida = erro("Texto cifrado inválido: tamanho não numérico.");
    return -1;
  }
  // The stated length drops the trailing '0' padding. If the stated length is larger than what is
  // left, mid returns only the bytes that remain.
  saida = p.mid(4, p.left(4).toInt());
  return 0;
}

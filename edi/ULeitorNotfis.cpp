/*
 * Turns the fixed-column lines of a NOTFIS file into shippers, each holding its recipient groups
 * with their NFs, cubages and notes. The byte overload decodes and splits the file, then a
 * single-use TLeitura checks the header and the first shipper and walks the remaining records in
 * file order. Record order matters: a 311 or 312 closes the open group, and a 313 or 314 hangs on
 * what came before it. The layout flags set from the header and first shipper hold for the whole
 * file. A refusal leaves as an EErroNotfis exception, so no partial result is returned.
 */
#include "edi/ULeitorNotfis.h"

#include <algorithm>

#include <QDate>

#include "platform/office/Codificacao.h"

namespace {

const QString kArquivoInvalido = QStringLiteral("Arquivo inválido! Selecione outro arquivo.");

// The part of the field [inicio, inicio + largura) (columns from 1) that the line holds.
QString Bruto(const QString& linha, int inicio, int largura)
{
    // A line that ends before or inside the field gives an empty or shorter text, so short records
    // read as blanks instead of failing.
    return linha.mid(inicio - 1, largura);
}

QString Campo(const QString& linha, int inicio, int largura)
{
    return Bruto(linha, inicio, largura).trimmed();
}

// Turns a blank amount into "0", so that it passes the numeric checks made later on the staged
// line.
QString CampoZero(const QString& linha, int inicio, int largura)
{
    const QString valor = Campo(linha, inicio, largura);
    return valor.isEmpty() ? QStringLiteral("0") : valor;
}

// Accepts ASCII digits alone: an empty text, a sign, a decimal separator or an inner space makes
// it false. Callers rely on this before toInt and toLongLong.
bool SoDigitos(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Branches of one company share these eight digits, so a single list entry covers them all.
QString Raiz(const QString& cnpj)
{
    return cnpj.left(8);
}

// Looks at the first character alone; neither length nor the remaining characters are checked.
bool ChaveValida(const QString& chave)
{
    return !chave.isEmpty() && chave[0] >= QLatin1Char('1') && chave[0] <= QLatin1Char('9');
}

// Stops before the last digit, so "000012345" gives "12345" and "000000000" gives "0", not an
// empty text.
QString SemZerosEsquerda(const QString& digitos)
{
    int i = 0;
    while (i < digitos.size() - 1 && digitos[i] == QLatin1Char('0'))
        ++i;
    return digitos.mid(i);
}

[[noreturn]] void Recusa(int linha, const QString& motivo)
{
    RecusaLinhaNotfis(linha, motivo);
}

void ExigeNumero(int linha, const QString& valor, const QString& nome)
{
    // Both values go in one arg call, so a "%1" inside the text read from the file is not taken
    // for a placeholder.
    if (!SoDigitos(valor))
        Recusa(linha, QStringLiteral("%1 não numérico (\"%2\")").arg(nome, valor));
}

// Reads one file: the run state of the line loop (current shipper, payer, group, last NF
// accepted) lives here for the file's length.
class TLeitura {
public:
    TLeitura(const TListasClientesNotfis& listas, const TOpcoesLeituraNotfis& opcoes)
        : m_listas(listas), m_opcoes(opcoes)
    {
    }

    TArquivoNotfis Le(const QStringList& linhas);

private:
    void LeCabecalho(const QStringList& linhas);
    void LeExpedidor(const QString& linha, int numero);
    void LeDestinatario(const QString& linha, int numero);
    bool LeNotaFiscal(const QString& linha, int numero);
    void LeCubagem(const QString& linha, int numero);
    void LePagador(const QString& linha, int numero);
    void LeComplemento(const QString& linha);
    void FechaGrupo();

    // Tests the current shipper and the payer chosen for the run, not the payer of a 317 record.
    // The answer can therefore change after each 311.
    bool RaizNaLista(const QSet<QString>& lista) const
    {
        return lista.contains(Raiz(m_expedidor)) ||
               (!m_opcoes.pagador.isEmpty() && lista.contains(Raiz(m_opcoes.pagador)));
    }

    // Held by reference: the lists and options must outlive the reader, which LeArquivoNotfis
    // ensures by using it within a single call.
    const TListasClientesNotfis& m_listas;
    const TOpcoesLeituraNotfis& m_opcoes;
    TArquivoNotfis m_arquivo;
    QString m_expedidor;
    QString m_pagador;
    // Follows the latest 311 or 317, whereas m_pagador is changed by a 317 alone and stays in
    // force across shippers.
    QString m_clienteConsultado;
    std::optional<TGrupoNotfis> m_grupo;
    // Tells whether the 314 records that follow belong to a kept NF; those of an NF dropped by a
    // filter are skipped with it.
    bool m_ultimaNFAceita = false;
    QString m_numeroNFAtual;
};

TArquivoNotfis TLeitura::Le(const QStringList& linhas)
{
    LeCabecalho(linhas);
    // Starts at the fourth line because LeCabecalho has already staged the shipper of the third;
    // starting earlier would stage it twice.
    for (int i = 3; i < linhas.size(); ++i) {
        const QString& linha = linhas[i];
        const int numero = i + 1;
        if (linha.trimmed().isEmpty())
            continue;
        const QString tipo = linha.left(3);
        // Records that need a recipient are ignored while no group is open, for instance between a
        // 311 and its first 312. Unknown record types are skipped too.
        if (tipo == QLatin1String("319") && m_grupo)
            LeComplemento(linha);
        else if (tipo == QLatin1String("OBS") && m_grupo)
            m_grupo->observacoes.push_back(
                {Campo(linha, 4, 3), Campo(linha, 7, 8), Campo(linha, 15, 226)});
        else if (tipo == QLatin1String("ATE") && m_grupo)
            m_grupo->documentos << Campo(linha, 4, 15);
        else if (tipo == QLatin1String("311")) {
            // Must come before LeExpedidor, since FechaGrupo appends to the last shipper staged:
            // the other way round, the group would land under the new one.
            FechaGrupo();
            LeExpedidor(linha, numero);
        } else if (tipo == QLatin1String("312")) {
            FechaGrupo();
            LeDestinatario(linha, numero);
            m_ultimaNFAceita = true;
        } else if (tipo == QLatin1String("313") && m_grupo)
            m_ultimaNFAceita = LeNotaFiscal(linha, numero);
        else if (tipo == QLatin1String("317"))
            LePagador(linha, numero);
        else if (tipo == QLatin1String("314") && m_grupo && m_ultimaNFAceita)
            LeCubagem(linha, numero);
    }
    // No record marks the end of the last group, so it is closed here.
    FechaGrupo();
    // A member is not moved implicitly on return; the explicit move avoids copying the whole file
    // and leaves this reader spent.
    return std::move(m_arquivo);
}

void TLeitura::LeCabecalho(const QStringList& linhas)
{
    // value() gives an empty text for a missing line, so a file with fewer than three lines ends
    // in the ArquivoInvalido refusal below. A blank addressee field is accepted; only a filled one
    // without the expected name is refused.
    const QString cabecalho = linhas.value(0);
    if (!cabecalho.contains(QLatin1String("KORVELTA")) && !Campo(cabecalho, 39, 35).isEmpty())
        throw EErroNotfis(TRecusaNotfis::NaoDestinado, 1,
                          QStringLiteral("Arquivo de EDI não destinado à Korvelta!"));
    m_arquivo.noveDigitos =
        cabecalho.contains(QLatin1String("SCOPUS")) || cabecalho.contains(QLatin1String("BRADESCO"));
    const QString linha3 = linhas.value(2);
    if (!linha3.startsWith(QLatin1String("311")))
        throw EErroNotfis(TRecusaNotfis::ArquivoInvalido, 3, kArquivoInvalido);
    const QString cnpj = Campo(linha3, 4, 14);
    if (cnpj.isEmpty())
        throw EErroNotfis(TRecusaNotfis::ExpedidorVazio, 3, kArquivoInvalido);
    // The full tax number can switch the nine-digit layout on but not off when the header has
    // already set it. Later 311 records change neither this flag nor listaCubagem.
    if (m_listas.noveDigitos.contains(cnpj))
        m_arquivo.noveDigitos = true;
    m_arquivo.listaCubagem = m_listas.cubagem.contains(Raiz(cnpj));
    m_expedidor = m_clienteConsultado = cnpj;
    m_arquivo.expedidores.push_back({3, cnpj, {}});
}

void TLeitura::LeExpedidor(const QString& linha, int numero)
{
    const QString cnpj = Campo(linha, 4, 14);
    if (cnpj.isEmpty())
        throw EErroNotfis(TRecusaNotfis::ArquivoInvalido, numero, kArquivoInvalido);
    m_expedidor = m_clienteConsultado = cnpj;
    m_arquivo.expedidores.push_back({numero, cnpj, {}});
}

void TLeitura::LeDestinatario(const QString& linha, int numero)
{
    m_grupo.emplace();
    m_grupo->linha = numero;
    m_grupo->expedidor = m_expedidor;
    TDestinatarioNotfis& d = m_grupo->destinatario;
    d.nome = Campo(linha, 4, 40);
    d.cnpjCpf = Campo(linha, 44, 14).toUpper();
    d.inscricaoEstadual = Campo(linha, 58, 15).toUpper();
    d.endereco = Campo(linha, 73, 40).toUpper();
    d.bairro = Campo(linha, 113, 20).toUpper();
    d.cidade = SemAcentoMaiusculo(Campo(linha, 133, 35));
    const QString cep = Bruto(linha, 168, 9);
    // Nine filled columns starting with 0 carry one extra leading zero: "001310100" becomes
    // "01310100". With a blank ninth column, "01310100 " is just trimmed and keeps its zero.
    d.cep = (cep.startsWith(QLatin1Char('0')) && cep.size() == 9 && cep[8] != QLatin1Char(' '))
                ? cep.mid(1).trimmed()
                : cep.trimmed();
    d.codigoMunicipio = Campo(linha, 177, 9);
    d.estado = Campo(linha, 186, 9).toUpper();
    d.areaFrete = Campo(linha, 195, 4);
    d.telefone = Campo(linha, 199, 35);
    d.tipoCnpj = Campo(linha, 234, 1);
}

// Stages one 313 and returns true, or returns false when a filter leaves it out. The filters run
// before the checks, so a bad date or amount in a filtered NF does not refuse the file.
bool TLeitura::LeNotaFiscal(const QString& linha, int numero)
{
    const bool nove = m_arquivo.noveDigitos;
    // The nine-digit number takes columns 33 to 41 and the seven-digit one 34 to 40, hence the
    // date starts at 42 or 41.
    const QString numeroLido = nove ? Campo(linha, 33, 9) : Campo(linha, 34, 7);
    m_numeroNFAtual = numeroLido;
    if (m_opcoes.filtroNF && !m_opcoes.filtroNF->contains(numeroLido))
        return false;
    // Tests whether an entry matched, not its text: a matching entry without a service gives an
    // empty string and still keeps the NF.
    if (m_opcoes.filtroManifesto &&
        !ServicoFiltroManifesto(*m_opcoes.filtroManifesto, Campo(linha, 4, 15)))
        return false;

    TNotaFiscalNotfis nf;
    nf.linha = numero;
    nf.numeroLido = numeroLido;
    auto& c = nf.campo;
    const int d = nove ? 1 : 0;  // the nine-digit layout moves every later field one column
    c[0] = Campo(linha, 4, 15);
    c[1] = Campo(linha, 19, 7).toUpper();
    c[2] = Campo(linha, 26, 1);
    c[3] = Campo(linha, 27, 1).toUpper();
    c[4] = Campo(linha, 28, 1).toUpper();
    c[5] = Campo(linha, 29, 1).toUpper();
    c[6] = Campo(linha, 30, 3);
    if (nove) {
        ExigeNumero(numero, numeroLido, QStringLiteral("Número da NF"));
        // The leading zeros go from the staged number only; numeroLido keeps them for comparison
        // with the filters.
        c[7] = SemZerosEsquerda(numeroLido);
    } else {
        c[7] = numeroLido;
    }
    c[8] = Campo(linha, 41 + d, 8);
    c[9] = m_opcoes.conteudo.isEmpty() ? Campo(linha, 49 + d, 15) : m_opcoes.conteudo;
    c[10] = Campo(linha, 64 + d, 15);
    c[11] = CampoZero(linha, 79 + d, 5);
    // The shifted layout puts value, weight and cube at 84, 99 and 106; the usual one at 86, 101
    // and 108. Both end at column 112 (106 + 7 and 108 + 5 are 113), so the fields from 113 on are
    // read alike.
    const bool deslocado = !nove && RaizNaLista(m_listas.valorDeslocado);
    if (deslocado) {
        c[12] = CampoZero(linha, 84, 15);
        c[13] = Campo(linha, 99, 7);
        c[14] = Campo(linha, 106, 7);
    } else {
        c[12] = CampoZero(linha, 86 + d, 15);
        c[13] = Campo(linha, 101 + d, 7);
        // Customers outside these layouts get a zero cube, which also spares their weight from the
        // numeric check below.
        c[14] = (nove || RaizNaLista(m_listas.cubagem)) ? Campo(linha, 108 + d, 5) : QStringLiteral("0");
    }
    c[15] = Campo(linha, 113 + d, 1);
    c[16] = Campo(linha, 114 + d, 1);
    c[17] = CampoZero(linha, 115 + d, 15);
    c[18] = CampoZero(linha, 130 + d, 15);
    c[19] = Campo(linha, 145 + d, 7);
    c[20] = Campo(linha, 152 + d, 1);
    c[21] = CampoZero(linha, 153 + d, 15);
    c[22] = CampoZero(linha, 168 + d, 15);
    c[23] = CampoZero(linha, 183 + d, 15);
    c[24] = CampoZero(linha, 198 + d, 15);
    c[25] = Campo(linha, 213 + d, 1);
    if (!m_opcoes.dhlOtm) {
        c[26] = Campo(linha, 214 + d, 12);
        c[27] = Campo(linha, 226 + d, 12);
        c[28] = Campo(linha, 238 + d, 1);
    }

    // These columns are absolute, without the shift d, and one column is skipped between fields:
    // 214 + 100 ends at 313, and the next starts at 315.
    if (m_opcoes.dhlOtm) {
        c[30] = Campo(linha, 214, 100);
        c[31] = Campo(linha, 315, 100);
        c[32] = Campo(linha, 416, 44);
        c[33] = Campo(linha, 461, 14);
        c[34] = Campo(linha, 476, 44);
    } else {
        const bool estendida = RaizNaLista(m_listas.chaveEstendida);
        c[32] = Campo(linha, estendida ? 504 : 239, 44);
        // When the text at the first position does not start with 1 to 9, the key is taken from
        // column 241 as it stands, with no further test.
        if (!ChaveValida(c[32]))
            c[32] = Campo(linha, 241, 44);
        if (estendida) {
            c[35] = Campo(linha, 214, 10);
            c[34] = Campo(linha, 194, 44);
        }
    }

    // What the notes need of the line is read now, so that a bad line refuses the file before
    // anything is written.
    const QString data = c[8];
    // The date is ddMMyyyy: "05032024" is read as 2024, 3, 5. "31022024" has eight digits but is
    // refused by QDate, as February has no day 31.
    if (!SoDigitos(data) || data.size() != 8 ||
        !QDate(data.mid(4, 4).toInt(), data.mid(2, 2).toInt(), data.left(2).toInt()).isValid())
        Recusa(numero, QStringLiteral("data da NF inválida (\"%1\")").arg(data));
    ExigeNumero(numero, c[11], QStringLiteral("Quantidade de volumes"));
    ExigeNumero(numero, c[12], QStringLiteral("Valor da NF"));
    if (c[14].isEmpty())
        c[14] = QStringLiteral("0");
    ExigeNumero(numero, c[14], QStringLiteral("Cubagem"));
    // Weight has to be a number only when it comes from the shifted layout or goes with a positive
    // cube; otherwise it is staged as read.
    if (deslocado || c[14].toLongLong() > 0)
        ExigeNumero(numero, c[13], QStringLiteral("Peso"));
    // The freight amounts are read (and refused when not numbers) only for customers whose own
    // freight is imported: other customers' files may carry anything there.

    m_grupo->notas.push_back(std::move(nf));
    return true;
}

void TLeitura::LeCubagem(const QString& linha, int numero)
{
    TCubagemNotfis cub;
    cub.linha = numero;
    // Points at the last NF pushed: with three in the group, the index is 2.
    cub.notaFiscal = int(m_grupo->notas.size()) - 1;
    auto& c = cub.campo;
    c[0] = Campo(linha, 4, 4);
    c[1] = CampoZero(linha, 8, 8);
    c[2] = CampoZero(linha, 16, 8);
    c[3] = CampoZero(linha, 24, 8);
    // The cube list has its own columns for weights and volumes and no quantity, so that slot is
    // "0". Heights, widths and lengths are read the same way in both layouts.
    if (m_arquivo.listaCubagem) {
        c[4] = CampoZero(linha, 56, 12);
        c[5] = QStringLiteral("0");
        // The last five columns of the field decide: when 130 to 134 are blank the weight is "0",
        // whatever 123 to 129 hold.
        c[6] = Bruto(linha, 130, 5).trimmed().isEmpty() ? QStringLiteral("0") : Campo(linha, 123, 12);
        c[7] = CampoZero(linha, 68, 8);
    } else {
        c[4] = CampoZero(linha, 32, 8);
        c[5] = CampoZero(linha, 40, 8);
        c[6] = CampoZero(linha, 48, 8);
        c[7] = CampoZero(linha, 56, 4);
    }
    c[8] = m_numeroNFAtual;
    if (m_arquivo.noveDigitos)
        c[9] = Campo(linha, 212, 44);
    m_grupo->cubagens.push_back(std::move(cub));
}

void TLeitura::LePagador(const QString& linha, int numero)
{
    // The payer chosen for the run replaces the one in the record, except under DHL OTM. It takes
    // effect here, so a file without a 317 leaves its groups with no payer.
    m_pagador = (!m_opcoes.pagador.isEmpty() && !m_opcoes.dhlOtm) ? m_opcoes.pagador : Campo(linha, 44, 14);
    m_clienteConsultado = m_pagador;
    m_arquivo.pagadores.push_back({numero, m_pagador});
}

void TLeitura::LeComplemento(const QString& linha)
{
    TComplementoNotfis& comp = m_grupo->complemento;
    // Starts afresh, so a later 319 of the same group replaces the earlier one instead of adding
    // to it.
    comp = {};
    comp.presente = true;
    // The number at 184, with its series after it at 190, wins over the one at 219, whose series
    // stands before it at 216.
    if (!Campo(linha, 184, 6).isEmpty()) {
        comp.observacao = QStringLiteral(" Conhecimento DHL : ") + Campo(linha, 184, 6);
        if (!Campo(linha, 190, 3).isEmpty())
            comp.observacao += QStringLiteral(" série : ") + Campo(linha, 190, 3);
    } else if (!Campo(linha, 219, 9).isEmpty()) {
        comp.observacao = QStringLiteral(" Conhecimento DHL : ") + Campo(linha, 219, 9);
        if (!Campo(linha, 216, 3).isEmpty())
            comp.observacao += QStringLiteral(" série : ") + Campo(linha, 216, 3);
    }
    const QString real = Campo(linha, 4, 15);
    const QString cubado = Campo(linha, 19, 15);
    // Both weights are set together or not at all. Two decimals are implied: "000000000012345"
    // becomes 123.45.
    if (SoDigitos(real) && SoDigitos(cubado)) {
        comp.pesoRealInformado = real.toLongLong() / 100.0;
        comp.pesoCubadoInformado = cubado.toLongLong() / 100.0;
    }
}

void TLeitura::FechaGrupo()
{
    // A group left without NFs is dropped along with its observations, documents and cubages. The
    // payer is stamped at closing, so a 317 placed after the NFs still applies to them.
    if (m_grupo && !m_grupo->notas.empty()) {
        m_grupo->pagador = m_pagador;
        m_grupo->clienteConsultado = m_clienteConsultado;
        m_arquivo.expedidores.back().grupos.push_back(std::move(*m_grupo));
    }
    m_grupo.reset();
}

}  // namespace

TArquivoNotfis LeArquivoNotfis(const QStringList& linhas, const TListasClientesNotfis& listas,
                               const TOpcoesLeituraNotfis& opcoes)
{
    return TLeitura(listas, opcoes).Le(linhas);
}

void RecusaLinhaNotfis(int linha, const QString& motivo)
{
    // The reason is inserted last, so a percent sign quoted from the file stays as it is.
    throw EErroNotfis(TRecusaNotfis::LinhaInvalida, linha, QStringLiteral("Linha %1: %2").arg(linha).arg(motivo));
}

QStringList LinhasArquivoNotfis(const QByteArray& bytes)
{
    // The five bytes Windows-1252 leaves undefined cannot be read: the file is refused at the
    // line that holds the first of them.
    static constexpr char kIndefinidos[] = {'\x81', '\x8D', '\x8F', '\x90', '\x9D'};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (std::find(std::begin(kIndefinidos), std::end(kIndefinidos), bytes[i]) == std::end(kIndefinidos))
            continue;
        const int linha = int(std::count(bytes.constBegin(), bytes.constBegin() + i, '\n')) + 1;
        throw EErroNotfis(TRecusaNotfis::LinhaInvalida, linha,
                          QStringLiteral("Linha %1: caractere inválido (byte 0x%2) na coluna %3.")
                              .arg(linha)
                              .arg(QStringLiteral("%1").arg(uchar(bytes[i]), 2, 16, QLatin1Char('0')).toUpper())
                              .arg(i - bytes.lastIndexOf('\n', i)));
    }
    QStringList linhas = korv::office::DeWindows1252(bytes).split(QLatin1Char('\n'));
    for (QString& linha : linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    // A line end closing the file leaves one empty element after the split. Only that one goes;
    // other blank lines stay, keeping the line numbers true.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

TArquivoNotfis LeArquivoNotfis(const QByteArray& bytes, const TListasClientesNotfis& listas,
                               const TOpcoesLeituraNotfis& opcoes)
{
    return LeArquivoNotfis(LinhasArquivoNotfis(bytes), listas, opcoes);
}

// The first matching entry wins. "123-AB-1" answers document "123" with "AB-1", while plain "123"
// answers with an empty text, which differs from no match. A blank document matches nothing.
std::optional<QString> ServicoFiltroManifesto(const QStringList& filtro, const QString& documento)
{
    if (documento.isEmpty())
        return std::nullopt;
    for (const QString& entrada : filtro) {
        const int hifen = entrada.indexOf(QLatin1Char('-'));
        if ((hifen < 0 ? entrada : entrada.left(hifen)) == documento)
            return hifen < 0 ? QString() : entrada.mid(hifen + 1);
    }
    return std::nullopt;
}

QString SemAcentoMaiusculo(const QString& texto)
{
    // Decomposition splits an accented letter into its base and a combining mark, and the loop
    // drops the marks. Letters with no decomposition, such as "Ø", stay.
    const QString decomposto = texto.toUpper().normalized(QString::NormalizationForm_D);
    QString plano;
    plano.reserve(decomposto.size());
    for (QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            plano.append(c);
    return plano;
}

std::optional<double> LeDecimalCubagem(const QString& texto)
{
    QString t = texto.trimmed();
    // Every comma becomes a point, so "0,75" gives 0.75, while "1.234,5" turns into "1.234.5" and
    // gives nothing. An empty text gives nothing too, not zero.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

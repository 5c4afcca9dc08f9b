/*
 * Turns the fixed-column lines of a NOTFIS file into a TArquivoDHL in a single pass. Le hands each
 * line to LeLinha, which picks a reader by the three-digit record code. A 312 opens a block, and
 * the 313, 317 and 319 that follow fill the newest one, so the order of the lines decides what
 * belongs to whom. DHL and Scopus files share the reader; a flag set at construction decides what
 * is read from 313 and whether 319 counts.
 */
#include "edi/ULeitorNotfisDHL.h"

#include <cmath>
#include <optional>

#include "edi/UCamposEDI.h"

using korv::db::Currency;

namespace {

// Columns from 1, as the layout numbers them; a short line gives what it has.
QString ColunasDHL(const QString& linha, int coluna, int tamanho)
{
    // mid counts from 0 and the layout from 1: column 4 with width 14 takes indexes 3 to 16. A
    // field that starts past the end of the line comes back empty instead of failing.
    return linha.mid(coluna - 1, tamanho);
}

QString AparadoDHL(const QString& linha, int coluna, int tamanho)
{
    return QStringView(linha).mid(coluna - 1, tamanho).trimmed().toString();
}

class TLeituraDHL {
public:
    explicit TLeituraDHL(bool scopus = false) : m_scopus(scopus) {}

    TArquivoDHL Le(const QStringList& linhas)
    {
        for (int i = 0; i < linhas.size(); ++i)
            LeLinha(i + 1, linhas.at(i));
        return std::move(m_arquivo);
    }

private:
    void LeLinha(int numero, const QString& linha)
    {
        bool ok = false;
        const QStringView codigo = QStringView(linha).left(3);
        const int registro = codigo.toInt(&ok);
        // The length check matters apart from toInt: a line holding just "31" is a number, and
        // would otherwise reach the default case and be skipped unnoticed.
        if (!ok || codigo.size() < 3)
            RecusaLinhaNotfis(numero, QStringLiteral("o código do registro não é um número."));
        switch (registro) {
            case 311:
                LeEmbarcadorDHL(numero, linha);
                break;
            case 312:
                LeDestinatarioDHL(numero, linha);
                break;
            case 313:
                LeNotaFiscalDHL(numero, linha);
                // LeNotaFiscalDHL has either stored an NF in the current block or refused the
                // file, so Atual() is not null here and back() is the NF of this same line.
                if (m_scopus)
                    LeNotaFiscalScopus(numero, linha, Atual()->notas.back());
                break;
            case 317:
                LeResponsavelFreteDHL(numero, linha);
                break;
            case 319:
                if (TBlocoDHL* bloco = Atual(); bloco && !m_scopus)
                    LeComplementoDHL(numero, linha, bloco->complemento);
                break;
            default:
                break;
        }
    }

    // Points into the blocos vector, so the pointer holds only until the next 312 adds a block.
    // The readers fetch it anew for each record.
    TBlocoDHL* Atual() { return m_arquivo.blocos.empty() ? nullptr : &m_arquivo.blocos.back(); }

    void LeEmbarcadorDHL(int numero, const QString& linha)
    {
        m_arquivo.linhaExpedidor = numero;
        m_arquivo.expedidor = AparadoDHL(linha, 4, 14);
    }

    void LeResponsavelFreteDHL(int numero, const QString& linha)
    {
        TBlocoDHL* bloco = Atual();
        // A payer ahead of the first recipient is dropped without a refusal, unlike an NF in that
        // position. A second 317 in a block replaces the first.
        if (!bloco)
            return;
        bloco->linhaPagador = numero;
        bloco->pagadorCnpj = AparadoDHL(linha, 44, 14);
        bloco->pagadorNome = AparadoDHL(linha, 4, 40);
    }

    void LeDestinatarioDHL(int numero, const QString& linha)
    {
        TBlocoDHL b;
        b.linha = numero;
        b.destNome = ColunasDHL(linha, 4, 40).left(40);
        b.destCnpjCpf = ColunasDHL(linha, 44, 15).left(14).trimmed();
        b.destEndereco = SemBrancosFinais(ColunasDHL(linha, 73, 40));
        b.destBairro = SemBrancosFinais(ColunasDHL(linha, 113, 20));
        b.destCidade = SemBrancosFinais(ColunasDHL(linha, 133, 35));
        b.destCep = ColunasDHL(linha, 168, 9).left(8).trimmed();
        b.destEstado = ColunasDHL(linha, 186, 2).trimmed();
        // Trimmed before the cut, so leading blanks do not use up the twenty characters.
        b.destFone = AparadoDHL(linha, 199, 35).left(20);
        m_arquivo.blocos.push_back(std::move(b));
    }

    void LeNotaFiscalDHL(int numero, const QString& linha)
    {
        TBlocoDHL* bloco = Atual();
        if (!bloco)
            RecusaLinhaNotfis(numero, QStringLiteral("Nota Fiscal sem destinatário (registro 312)."));
        TNotaFiscalDHL nf;
        nf.linha = numero;
        nf.numeroLido = AparadoDHL(linha, 33, 8);
        // With "01234567" in columns 33 to 40, numeroLido keeps all eight and numero becomes
        // "1234567". A number of seven characters or fewer is kept whole.
        nf.numero = nf.numeroLido.right(7);
        if (nf.numero.isEmpty())
            RecusaLinhaNotfis(numero, QStringLiteral("número da Nota Fiscal não informado."));
        nf.serie = AparadoDHL(linha, 30, 3);
        const QDate data = LeDataDDMMAAAA(QStringView(linha).mid(40, 8).trimmed());
        if (!data.isValid())
            RecusaLinhaNotfis(numero, QStringLiteral("data da Nota Fiscal inválida (") + AparadoDHL(linha, 41, 8) +
                               QStringLiteral(")."));
        nf.data = data.toString(Qt::ISODate);
        const auto volumes = ValorDecimalImplicito(AparadoDHL(linha, 79, 7), 2);
        if (!volumes)
            RecusaLinhaNotfis(numero, QStringLiteral("quantidade de volumes inválida (") + AparadoDHL(linha, 79, 7) +
                               QStringLiteral(")."));
        // The field has two implied decimals, but packages are counted whole: "0000300" is 3.00
        // and gives 3, while "0000150" is 1.50, which lround takes away from zero to 2.
        nf.volumes = int(std::lround(volumes->toDouble()));
        const auto valor = ValorDecimalImplicito(AparadoDHL(linha, 86, 15), 2);
        if (!valor)
            RecusaLinhaNotfis(numero, QStringLiteral("valor da Nota Fiscal inválido (") + AparadoDHL(linha, 86, 15) +
                               QStringLiteral(")."));
        nf.valor = *valor;
        nf.tipoTabela = AparadoDHL(linha, 26, 1) == QLatin1String("2") ? QStringLiteral("A") : QStringLiteral("R");
        nf.cifFob = AparadoDHL(linha, 29, 1);
        nf.conteudo = AparadoDHL(linha, 49, 15);
        nf.embalagem = AparadoDHL(linha, 64, 15);
        bloco->notas.push_back(std::move(nf));
    }

    static void LeNotaFiscalScopus(int numero, const QString& linha, TNotaFiscalDHL& nf)
    {
        const QString peso = AparadoDHL(linha, 101, 7);
        if (!peso.isEmpty()) {
            const auto lido = ValorDecimalImplicito(peso, 2);
            if (!lido)
                RecusaLinhaNotfis(numero, QStringLiteral("peso da Nota Fiscal inválido (") + peso + QStringLiteral(")."));
            nf.peso = *lido;
        }
        nf.expressa = AparadoDHL(linha, 152, 1).toUpper() == QLatin1String("S");
        nf.valorInformado = !AparadoDHL(linha, 35, 15).isEmpty();
    }

    static void LeComplementoDHL(int numero, const QString& linha, TComplementoDHL& c)
    {
        const auto valor = [&](int coluna) {
            const QString texto = AparadoDHL(linha, coluna, 15);
            if (texto.isEmpty())
                return Currency();
            const auto lido = ValorDecimalImplicito(texto, 2);
            if (!lido)
                RecusaLinhaNotfis(numero, QStringLiteral("valor inválido na coluna %1 (%2).").arg(coluna).arg(texto));
            return *lido;
        };
        // Each value is 15 columns wide, so the starts go up by 15; the jump from 109 to 139
        // passes over columns 124 to 138.
        c.presente = true;
        c.pesoReal = valor(4);
        c.pesoCubado = valor(19);
        c.valorNotas = valor(34);
        c.tarifa = valor(49);
        c.adValorem = valor(64);
        c.entrega = valor(79);
        c.outros = valor(94);
        c.suframa = valor(109);
        c.valorIcms = valor(139);
        c.aliquotaIcms = valor(154);
        // The total does not go through the helper above, which would turn a blank into zero: what
        // ValorDecimalImplicito cannot read here refuses the file with a text of its own.
        const auto frete = ValorDecimalImplicito(AparadoDHL(linha, 169, 15), 2);
        if (!frete)
            RecusaLinhaNotfis(numero, TextosDHL::kFreteNaoInformado);
        c.freteTotal = *frete;
        // Columns 184 to 189 take precedence, with the series after them in 190 to 192. When they
        // are blank the number is sought in 219 to 227, whose series stands before it in 216 to
        // 218. With both blank the two fields stay empty and ObservacaoDHL leaves the document
        // out.
        if (!AparadoDHL(linha, 184, 6).isEmpty()) {
            c.conhecimento = AparadoDHL(linha, 184, 6);
            c.serieConhecimento = AparadoDHL(linha, 190, 3);
        } else if (!AparadoDHL(linha, 219, 9).isEmpty()) {
            c.conhecimento = AparadoDHL(linha, 219, 9);
            c.serieConhecimento = AparadoDHL(linha, 216, 3);
        }
    }

    TArquivoDHL m_arquivo;
    bool m_scopus = false;
};

}  // namespace

TArquivoDHL LeArquivoNotfisDHL(const QStringList& linhas)
{
    return TLeituraDHL().Le(linhas);
}

TArquivoDHL LeArquivoNotfisDHL(const QByteArray& bytes)
{
    return LeArquivoNotfisDHL(LinhasArquivoNotfis(bytes));
}

Currency PesoTaxadoDHL(Currency real, Currency cubado)
{
    return real > cubado ? real : cubado;
}

QString ObservacaoDHL(const QString& numeroColeta, const TComplementoDHL& c)
{
    QString observacao;
    if (!numeroColeta.trimmed().isEmpty())
        observacao = QStringLiteral("Cod. Coleta : ") + numeroColeta.trimmed();
    if (!c.conhecimento.isEmpty()) {
        observacao += QStringLiteral(" Conhecimento DHL : ") + c.conhecimento;
        if (!c.serieConhecimento.isEmpty())
            observacao += QStringLiteral(" série : ") + c.serieConhecimento;
    }
    return observacao;
}

TArquivoDHL LeArquivoNotfisScopus(const QStringList& linhas)
{
    return TLeituraDHL(true).Le(linhas);
}

TArquivoDHL LeArquivoNotfisScopus(const QByteArray& bytes)
{
    return LeArquivoNotfisScopus(LinhasArquivoNotfis(bytes));
}

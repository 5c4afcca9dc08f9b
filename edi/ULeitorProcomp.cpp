/*
 * Reads a whole dispatch file into lines, shipments and warnings, or throws. Le checks the header,
 * passes each type "2" line to LeDetalhe and adds up the shipments last. LeDetalhe cleans and
 * checks the columns, and Agrupa files the line under its shipment before it is stored. The groups
 * hold indexes into linhas, not copies, so the order of linhas must not change afterwards.
 */
#include "edi/ULeitorProcomp.h"

#include <QHash>

#include "edi/UCamposEDI.h"

using korv::db::Currency;

namespace {

constexpr int kAnosAtras = 10;

class TLeituraProcomp {
public:
    TLeituraProcomp(const QString& nomeArquivo, int anoCorrente) : m_nome(nomeArquivo), m_ano(anoCorrente) {}

    TArquivoProcomp Le(const QStringList& linhas)
    {
        if (linhas.isEmpty() || !linhas.first().startsWith(QLatin1Char('1')))
            RecusaArquivo();
        m_arquivo.expedidor = ExpedidorProcomp(linhas.first());
        if (SemBrancosNemControles(m_arquivo.expedidor).isEmpty())
            RecusaArquivo();
        for (int i = 1; i < linhas.size(); ++i)
            if (linhas.at(i).startsWith(QLatin1Char('2')))
                LeDetalhe(i + 1, linhas.at(i));
        // Runs once, after the last line is in: it adds to what each group already holds, so a
        // second call would double the totals.
        SomaGrupos();
        return std::move(m_arquivo);
    }

private:
    // Columns 16-29 as written; a header too short for that keeps it in columns 10-23.
    static QString ExpedidorProcomp(const QString& cabecalho)
    {
        const QString cnpj = cabecalho.mid(15, 14);
        // The length is that of the raw text, blanks counted. A 23-column header leaves 8
        // characters from column 16 on, fewer than 11, and is read from column 10 for the full 14;
        // one of 26 columns leaves 11 and keeps the first reading.
        return cnpj.size() < 11 ? cabecalho.mid(9, 14) : cnpj;
    }

    [[noreturn]] static void RecusaArquivo()
    {
        throw EErroNotfis(TRecusaNotfis::ArquivoInvalido, 1, TextosProcomp::kArquivoInvalido);
    }

    [[noreturn]] void Recusa(int linha, const QString& motivo) const
    {
        throw EErroNotfis(TRecusaNotfis::LinhaInvalida, linha,
                          QStringLiteral("Arquivo %1: Linha %2: %3").arg(m_nome).arg(linha).arg(motivo));
    }

    // Columns from 1, as the layout numbers them; past the end of a short line they are blank.
    static QString Campo(const QString& linha, int coluna, int tamanho)
    {
        return SemBrancosNemControles(linha.mid(coluna - 1, tamanho));
    }
    static QString CampoMaiusculo(const QString& linha, int coluna, int tamanho)
    {
        return Campo(linha, coluna, tamanho).toUpper();
    }

    // Decimal comma, thousands dots dropped, no implied decimals.
    Currency Valor(int numero, const QString& linha, int coluna, int tamanho, const QString& nome,
                   bool brancoZero = false) const
    {
        const QString texto = Campo(linha, coluna, tamanho);
        if (texto.isEmpty() && brancoZero)
            return Currency();
        // "1.234,56" becomes "1234,56" before it is parsed. The dots are removed from a copy, so a
        // refusal still quotes the field as it was read.
        const auto valor = Currency::fromText(QString(texto).remove(QLatin1Char('.')));
        if (!valor || *valor < Currency())
            Recusa(numero, QStringLiteral("%1 inválido (\"%2\").").arg(nome, texto));
        return *valor;
    }

    int Volumes(int numero, const QString& linha) const
    {
        const QString texto = Campo(linha, 346, 5);
        bool ok = !texto.isEmpty();
        // isDigit also accepts digits of other scripts, hence the limit to ASCII. A blank field
        // starts as false and is refused; five digits at most fit an int.
        for (const QChar c : texto)
            ok = ok && c.isDigit() && c.unicode() < 0x80;
        if (!ok)
            Recusa(numero, QStringLiteral("quantidade de volumes inválida (\"%1\").").arg(texto));
        return texto.toInt();
    }

    void LeDetalhe(int numero, const QString& linha)
    {
        TLinhaProcomp l;
        l.linha = numero;
        l.numeroNF = CampoMaiusculo(linha, 2, 7);
        // This test stands before the other checks, so a line without value is passed over even
        // when its date or volumes would refuse the file. The NF number is read earlier because
        // the warning quotes it.
        if (Campo(linha, 326, 10).isEmpty()) {
            m_arquivo.avisos.push_back(
                {numero, QStringLiteral("O arquivo selecionado possue erro no registro %1.\nEste registro não será "
                                        "importado!\n(%2)")
                             .arg(m_arquivo.linhas.size())
                             .arg(l.numeroNF)});
            return;
        }
        l.serieNF = CampoMaiusculo(linha, 9, 3);
        const QString dataNF = Campo(linha, 12, 8);
        l.dataNF = DataNFProcomp(dataNF, m_ano);
        if (!l.dataNF.isValid())
            Recusa(numero, QStringLiteral("data da Nota Fiscal inválida (\"%1\").").arg(dataNF));
        l.numeroPedido = CampoMaiusculo(linha, 20, 12);
        const QString dataPedido = Campo(linha, 32, 8);
        if (!dataPedido.isEmpty()) {
            l.dataPedido = LeDataDDMMAAAA(dataPedido);
            if (!l.dataPedido.isValid())
                Recusa(numero, QStringLiteral("data do pedido inválida (\"%1\").").arg(dataPedido));
        }
        // The fields are contiguous, each starting where the one before ends: 40 + 14 = 54, 54 +
        // 15 = 69, and so on to column 399. A changed width therefore moves every later start.
        l.destCnpjCpf = Campo(linha, 40, 14);
        l.destInscricaoEstadual = CampoMaiusculo(linha, 54, 15);
        l.destNome = CampoMaiusculo(linha, 69, 40);
        l.destTipoLogradouro = CampoMaiusculo(linha, 109, 10);
        l.destLogradouro = CampoMaiusculo(linha, 119, 40);
        l.destNumero = CampoMaiusculo(linha, 159, 6);
        l.destComplemento = CampoMaiusculo(linha, 165, 20);
        l.destBairro = CampoMaiusculo(linha, 185, 20);
        l.destCidade = CampoMaiusculo(linha, 205, 50);
        l.destEstado = CampoMaiusculo(linha, 255, 2);
        l.destCep = CampoMaiusculo(linha, 257, 8);
        l.destFone1 = CampoMaiusculo(linha, 265, 20);
        l.destFone2 = CampoMaiusculo(linha, 285, 20);
        l.destFone3 = CampoMaiusculo(linha, 305, 20);
        l.pagador = CampoMaiusculo(linha, 325, 1);
        l.valorNF = Valor(numero, linha, 326, 10, QStringLiteral("valor da Nota Fiscal"));
        l.valorPedido = Valor(numero, linha, 336, 10, QStringLiteral("valor do pedido"), true);
        l.volumes = Volumes(numero, linha);
        l.peso = Valor(numero, linha, 351, 8, QStringLiteral("peso"));
        l.embalagem = CampoMaiusculo(linha, 359, 20);
        if (l.embalagem.isEmpty())
            l.embalagem = TextosProcomp::kEmbalagemPadrao;
        l.conteudo = CampoMaiusculo(linha, 379, 20);
        l.tipoServico = CampoMaiusculo(linha, 399, 1);
        // Only the ordinary service makes dispatch notes: any other refuses the file before a
        // note is written, not halfway through the import.
        if (l.tipoServico != QLatin1String("0"))
            Recusa(numero, QStringLiteral("tipo de serviço \"%1\" não aceito (só \"0\").").arg(l.tipoServico));
        // Agrupa comes first because it records the current size of linhas as the index this line
        // is about to get, and because the push_back below moves l away.
        Agrupa(l);
        m_arquivo.linhas.push_back(std::move(l));
    }

    void Agrupa(const TLinhaProcomp& l)
    {
        // The zero characters keep the parts apart: without them recipient "12" with payer "3"
        // would share a key with recipient "123" and a blank payer.
        const QString chave = l.destCnpjCpf + QChar(0) + l.pagador + QChar(0) + l.tipoServico;
        auto it = m_indiceGrupo.constFind(chave);
        if (it == m_indiceGrupo.constEnd()) {
            it = m_indiceGrupo.insert(chave, int(m_arquivo.grupos.size()));
            m_arquivo.grupos.push_back({l.destCnpjCpf, l.pagador, l.tipoServico, {}, {}, {}, 0});
        }
        m_arquivo.grupos[size_t(*it)].linhas.push_back(int(m_arquivo.linhas.size()));
    }

    void SomaGrupos()
    {
        for (TGrupoProcomp& g : m_arquivo.grupos)
            for (const int i : g.linhas) {
                const TLinhaProcomp& l = m_arquivo.linhas[size_t(i)];
                g.valorNF = g.valorNF + l.valorNF;
                g.peso = g.peso + l.peso;
                g.volumes += l.volumes;
            }
    }

    QString m_nome;
    int m_ano;
    TArquivoProcomp m_arquivo;
    QHash<QString, int> m_indiceGrupo;
};

}  // namespace

QDate DataNFProcomp(const QString& texto, int anoCorrente)
{
    if (texto.size() != 8)
        return {};
    bool ok = false;
    const int ano = texto.left(4).toInt(&ok);
    // With 2024 as the current year the window runs from 2014 to 2025. "20240315" is then 15 March
    // 2024, while "20122024" starts with 2012, falls outside and is read day first as 20 December
    // 2024. A year inside the window with an impossible month or day also goes on to the day-first
    // reading.
    if (ok && ano >= anoCorrente - kAnosAtras && ano <= anoCorrente + 1) {
        const QDate data = QDate::fromString(texto, QStringLiteral("yyyyMMdd"));
        if (data.isValid())
            return data;
    }
    return LeDataDDMMAAAA(texto);
}

TArquivoProcomp LeArquivoProcomp(const QStringList& linhas, const QString& nomeArquivo, int anoCorrente)
{
    return TLeituraProcomp(nomeArquivo, anoCorrente).Le(linhas);
}

TArquivoProcomp LeArquivoProcomp(const QByteArray& bytes, const QString& nomeArquivo, int anoCorrente)
{
    QStringList linhas;
    try {
        // Only the splitting is inside the try: the refusals made by Recusa already name the file
        // and would name it twice. Kind and line are passed on unchanged.
        linhas = LinhasArquivoNotfis(bytes);
    } catch (const EErroNotfis& erro) {
        throw EErroNotfis(erro.recusa(), erro.linha(), QStringLiteral("Arquivo %1: ").arg(nomeArquivo) + erro.mensagem());
    }
    return LeArquivoProcomp(linhas, nomeArquivo, anoCorrente);
}

/*
 * Reads the CT-e list of a carrier and period, recalculates the waybill of each one and writes the
 * resulting freight back to the CT-e, one after the other. A single hidden waybill object does all
 * the calculations and is kept between runs. Progress, messages and the service choice go out
 * through the hooks in Tela. The period check and the request lines are separate functions that
 * the caller uses on its own; Calcula does not validate its dates.
 */
#include "payables/modelo/UPlanilhaPreFaturaCia.h"

#include <vector>

#include "platform/db/Dataset.h"

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Text that is not a real date, such as 31/02/2024, gives an invalid QDate, which the caller must
// test.
QDate dataDigitada(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), kFormatoData);
}

struct CTeRecebido {
    int id;
    QString transportadora;
    QString awb;
};

}  // namespace

// Checks the start, then the end, then their order, and answers the first problem found. Equal
// dates pass, so a period of one day is accepted.
QString ConferePeriodoPreFatura(const QString& inicio, const QString& fim)
{
    const QDate dataInicial = dataDigitada(inicio);
    if (!dataInicial.isValid())
        return QStringLiteral("Informe uma Data Inicial válida!");
    const QDate dataFinal = dataDigitada(fim);
    if (!dataFinal.isValid())
        return QStringLiteral("Informe uma Data Final válida!");
    if (dataInicial > dataFinal)
        return QStringLiteral("A Data Inicial não pode ser maior que a Data Final!");
    return {};
}

// The session goes twice: as Field3, among the sheet's own values, and as the session line of the
// request.
QStringList LinhasPlanilhaPreFatura(const QString& transportadora, const QString& inicio, const QString& fim,
                                    const QString& sessao)
{
    return {QStringLiteral("head=Planilha de Pré-Fatura de CIA - ") + transportadora + QLatin1Char(' ') + inicio + QLatin1Char(' ') + fim,
            QStringLiteral("Field0=") + inicio,
            QStringLiteral("Field1=") + fim,
            QStringLiteral("Field2=") + transportadora,
            QStringLiteral("Field3=") + sessao,
            QStringLiteral("idrelatorio=%1").arg(kRelatorioPreFaturaCia),
            QStringLiteral("session=") + sessao};
}

TPlanilhaPreFaturaCia::TPlanilhaPreFaturaCia(korv::db::Connection* conexao, QString usuario)
    : m_conexao(conexao), m_usuario(std::move(usuario))
{
}

TPlanilhaPreFaturaCia::~TPlanilhaPreFaturaCia() = default;

// The code is trimmed and put in upper case before the search, so " abc " finds ABC.
QString TPlanilhaPreFaturaCia::NomeTransportadora(const QString& sigla) const
{
    if (sigla.trimmed().isEmpty())
        return {};
    return m_conexao->queryValue(QStringLiteral("select nome from dbo.transportadora where sigla = :sig"), {sigla.trimmed().toUpper()})
        .toString();
}

// Answers the number of CT-e listed. An exception in one of them ends the run, and the freights
// already stored are not undone here.
int TPlanilhaPreFaturaCia::Calcula(const QString& transportadora, const QString& inicio, const QString& fim, const QString& sessao)
{
    // The list is read whole first: the recalculations run their own statements on the connection.
    std::vector<CTeRecebido> ctes;
    {
        korv::db::Dataset lista(m_conexao, QStringLiteral("select idide, sig_transportadora, sig_awb from dbo.getxmlcterecebido("
                                                          ":ini, :fim, null, null, 0, :transp, null, null, :sessao)"));
        lista.setParamValues({inicio, fim, transportadora.trimmed().toUpper(), sessao});
        lista.open();
        for (; !lista.eof(); lista.next())
            ctes.push_back({lista.field(0).asInteger(), lista.field(1).asString().trimmed(), lista.field(2).asString().trimmed()});
    }
    const int maximo = int(ctes.size());
    // Announces the maximum with position 0 before the first calculation; with an empty list this
    // is the only progress call.
    if (Tela.progresso)
        Tela.progresso(0, maximo);
    int posicao = 0;
    for (const CTeRecebido& cte : ctes) {
        ++posicao;
        if (Tela.progresso)
            Tela.progresso(posicao, maximo);
        recalculaAwbCTe(cte.transportadora, cte.awb, cte.id, posicao, maximo);
    }
    return maximo;
}

void TPlanilhaPreFaturaCia::recalculaAwbCTe(const QString& transportadora, const QString& awb, int idCTe, int posicao, int maximo)
{
    if (Tela.mensagem)
        Tela.mensagem(QStringLiteral("Calculando AWB %1 [ %2 de %3 encontrados ] ...").arg(awb).arg(posicao).arg(maximo));
    // Created at the first CT-e and reused for the following ones.
    if (!m_awbOculto) {
        m_awbOculto = std::make_unique<TAWB>(m_conexao, SessaoAWB{m_usuario, 0, QString()});
        m_awbOculto->ModoOculto = true;
    }
    // Copied again for each CT-e, so hooks changed in Tela after the waybill was created still
    // take effect.
    m_awbOculto->Tela.mensagem = Tela.aviso;
    m_awbOculto->Tela.escolheServico = Tela.escolheServico;
    const korv::db::Currency total = m_awbOculto->RecalculaAWBOcultoCTe(transportadora, awb);
    // The total is stored under the CT-e's id, not the waybill's number.
    m_conexao->execute(QStringLiteral("select cte.stored_atualizar_valor_frete_cte_cia_calc(:idide, :vlfrete)"),
                       {idCTe, QVariant::fromValue(total)});
    if (Tela.mensagem)
        Tela.mensagem(QStringLiteral("Cálculo do %1 efetuado com sucesso...").arg(awb));
}

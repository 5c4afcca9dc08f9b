/*
 * Searches air tariff models by calling a database procedure with six criteria instead of querying
 * a view. Both the Localizar button and the base class reach it through the overridden Pesquisa(),
 * which reads the edits afresh each time.
 */
#include "forms/UPesqSimplesTarifaAerea.h"

namespace {

// Blankness is tested on the trimmed text, but the text itself is returned with its spaces.
QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto);
}

}  // namespace

TFPesqSimplesTarifaAerea::TFPesqSimplesTarifaAerea(QWidget* parent)
    : TFPesqSimplesTarifaAerea(parent, QStringLiteral("Pesquisa de Tarifa Aérea"),
                               QStringLiteral("STORED_PESQUISA_TARAEREA_MOD"))
{}

// A derived lookup may name another procedure, provided it takes the same six parameters and
// yields the returned columns.
TFPesqSimplesTarifaAerea::TFPesqSimplesTarifaAerea(QWidget* parent, const QString& titulo,
                                                   const QString& procedimento)
    : TFPesqSimples(parent,
                    {.titulo = titulo,
                     .tabela = procedimento,
                     .rotulos = {"Sequência", "Descrição"},
                     .retornos = {"SEQUENCIA", "DESCRICAO_MODELO", "PADRAO_CUBAGEM", "SIG_GRUPOCLIENTE"},
                     .grade = ColunasModeloTarifa(),
                     .lembranca = LembrancaFiltros::Nenhuma,
                     .limpaRetornosSemCampo = true,
                     .tarifario = true})
{
    // The description is matched as a prefix, so this choice has no use here.
    CbContem->setVisible(false);
}

void TFPesqSimplesTarifaAerea::FormShow()
{
    raise();
    activateWindow();
    TFPesqSimples::FormShow();
}

void TFPesqSimplesTarifaAerea::LocalizarClick()
{
    Pesquisa();
}

// Client group, alternative group, sequence (a whole number, or none), origin, destination and
// the beginning of the description; blank criteria go as null.
void TFPesqSimplesTarifaAerea::Pesquisa()
{
    // Text that is no whole number, such as "12a", leaves numero false and is sent as null, just
    // like an empty edit.
    bool numero = false;
    const int sequencia = Edt(1)->text().trimmed().toInt(&numero);
    const QString descricao = Edt(2)->text().trimmed();
    QrySelecao->close();
    // A procedure name cannot be bound as a parameter, so it is written into the SQL.
    QrySelecao->setSql(QStringLiteral("select * from %1(:p1, :p2, :p3, :p4, :p5, :p6)").arg(TabelaPesquisa));
    // The values must keep the order of :p1 to :p6, which differs from the order of the edits: 5,
    // 6, 1, 3, 4, 2. A description of "SUL" is sent as "SUL%".
    QrySelecao->setParamValues({Edt(5)->text(), Edt(6)->text(), numero ? QVariant(sequencia) : QVariant(),
                                textoOuNulo(Edt(3)->text()), textoOuNulo(Edt(4)->text()),
                                descricao.isEmpty() ? QVariant() : QVariant(descricao + QLatin1Char('%'))});
    QrySelecao->open();
}

/*
 * Maintains models that pair pickup and delivery fees, one record at a time, and hands the id of
 * the model on display to the caller through the global RetornoPesquisa1. Searching opens a record
 * by its id; the data source's state changes then drive devolveModelo, which updates that
 * register. Closing sets a flag first, so the last id survives the closing of the dataset. A code
 * held in m_codigo makes the next search skip its dialog, and it is cleared after one use.
 */
#include "tariffs/UCadGeneralidadeEntregaColetaModelo.h"

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

TFCadGeneralidadeEntregaColetaModelo::TFCadGeneralidadeEntregaColetaModelo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Generalidade",
            .paramRetorno1 = "@RET_ID_GENERALIDADE_ENTREGA_COLETA",
            .retornos = {"ID_GENERALIDADE_ENTREGA_COLETA"}});
    FormCreate();
}

void TFCadGeneralidadeEntregaColetaModelo::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidadeEntregaColetaModelo"));
    setWindowTitle(QStringLiteral("Cadastro de Generalidade x Tx.Entrega x Tx.Coleta"));
    // The query is keyed by id, so the screen works on a single model and not on a list.
    Qry->setSql(QStringLiteral("select * from dbo.generalidade_entrega_coleta_modelo "
                               "where id_generalidade_entrega_coleta = :id_generalidade_entrega_coleta"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GENERALIDADE_ENTREGA_COLETA_MODELO"));
    // Both halves of the record have the same four fields and differ only in suffix: "COL" yields
    // TAXA_COL, LIMITE_COL, EXCED_COL and ISENTO_COL, and "ENT" the delivery counterparts. A field
    // added here needs a column for each suffix.
    const auto bloco = [](const QString& sufixo) {
        return std::vector<LinhaCampos>{
            {{.campo = "TAXA_" + sufixo, .rotulo = "Taxa", .tipo = TipoCampo::Numero, .largura = 10},
             {.campo = "LIMITE_" + sufixo, .rotulo = "Limite Kg", .tipo = TipoCampo::Numero, .largura = 8},
             {.campo = "EXCED_" + sufixo, .rotulo = "Excedente", .tipo = TipoCampo::Numero, .largura = 10},
             {.campo = "ISENTO_" + sufixo, .rotulo = "Isento até Kg", .tipo = TipoCampo::Numero, .largura = 8}}};
    };
    DeclaraCampos({
        {{.campo = "ID_GENERALIDADE_ENTREGA_COLETA", .rotulo = "Código", .tipo = TipoCampo::Leitura, .largura = 6}},
        {{.campo = "COLETA", .rotulo = "Coleta", .nome = "GB_COLETA", .grupo = bloco(QStringLiteral("COL"))}},
        {{.campo = "ENTREGA", .rotulo = "Entrega", .nome = "GB_ENTREGA", .grupo = bloco(QStringLiteral("ENT"))}},
    });
    // The model shown is the one the caller takes.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { devolveModelo(); });
}

// Closing the screen closes its list too: the model shown last stays in the register.
void TFCadGeneralidadeEntregaColetaModelo::FormClose()
{
    // Must be set before the base call: once the dataset is inactive, devolveModelo would
    // otherwise empty the register the caller is about to read.
    m_fechando = true;
    TFCadModel::FormClose();
}

void TFCadGeneralidadeEntregaColetaModelo::devolveModelo()
{
    if (m_fechando)
        return;
    // A closed dataset clears the register and a browsed one fills it; an insert or edit leaves it
    // alone. With model 12 on display, starting a new one keeps "12" there until the screen
    // returns to browsing.
    if (!Qry->isActive())
        RetornoPesquisa1.clear();
    else if (Qry->state() == DatasetState::Browse)
        RetornoPesquisa1 = CampoAtual(*Qry, QStringLiteral("ID_GENERALIDADE_ENTREGA_COLETA"));
}

void TFCadGeneralidadeEntregaColetaModelo::IncluirClick()
{
    // A code left waiting is dropped before any other action, so that a later search opens its
    // dialog instead of jumping to that code.
    m_codigo.clear();
    TFCadModel::IncluirClick();
}

void TFCadGeneralidadeEntregaColetaModelo::AlterarClick()
{
    m_codigo.clear();
    TFCadModel::AlterarClick();
}

void TFCadGeneralidadeEntregaColetaModelo::ExcluirClick()
{
    m_codigo.clear();
    TFCadModel::ExcluirClick();
}

void TFCadGeneralidadeEntregaColetaModelo::PesquisarClick()
{
    // A code already supplied goes straight to the record; the dialog is built only when there is
    // none.
    QString codigo = m_codigo;
    if (codigo.isEmpty()) {
        PesquisaConfiguravel pesquisa;
        pesquisa.config.titulo = QStringLiteral("Pesquisa de Generalidade X Taxa de Entrega X Taxa de Coleta");
        pesquisa.config.tabela = QStringLiteral("dbo.generalidade_entrega_coleta_modelo");
        pesquisa.config.colunas = QStringLiteral(
            "ID_GENERALIDADE_ENTREGA_COLETA AS [Código], TAXA_COL AS [Tx.Coleta], LIMITE_COL AS [Limite Kg Coleta], "
            "EXCED_COL AS [Excedente Coleta], ISENTO_COL AS [Isento até Coleta], TAXA_ENT AS [Tx.Entrega], "
            "LIMITE_ENT AS [Limte Kg Entrega], EXCED_ENT AS [Excedente Entrega], ISENTO_ENT AS [Isento Até Entrega]");
        // These fields and the labels in rotulos correspond by position, so they must be changed
        // together.
        pesquisa.config.campos = QStringLiteral("ID_GENERALIDADE_ENTREGA_COLETA, TAXA_COL, TAXA_ENT");
        pesquisa.config.campoChave = QStringLiteral("ID_GENERALIDADE_ENTREGA_COLETA");
        pesquisa.config.ordem = QStringLiteral("TAXA_COL, TAXA_ENT");
        // The result column is named by its alias in the column list above, not by its database
        // name, so renaming the alias means changing it here too.
        pesquisa.config.retornos[0] = QStringLiteral("Código");
        pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Tx.Coleta"), QStringLiteral("Tx.Entrega")};
        codigo = AbrePesquisaConfiguravel(this, pesquisa);
    }
    // A cancelled search gives an empty code and leaves the record on screen as it was.
    if (!codigo.isEmpty())
        Editor().abrePorChaves({codigo});
    m_codigo.clear();
    Botoes();
}

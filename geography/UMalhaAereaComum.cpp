/*
 * Gives the air-network screens their lookups, their code lists and the box of operators
 * responsible for a closing. The lookups return the chosen code, and the list functions work as a
 * set: PreencheListaCodigos stores each id as item data, which SelecionaCodigo and
 * CodigoSelecionado then rely on. TResponsaveisFechamento shows the rows of one owner key; its
 * owner calls DefineChave when the key changes and Habilita when editing starts or ends. Adding or
 * removing an operator calls the record procedure at once and then reads the list again.
 */
#include "geography/UMalhaAereaComum.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

// Only SIG_VIA and DS_VIA are search fields; the two SEFAZ hours are named as returns alone, so
// that a caller can take them along with the code.
QString PesquisaViaMalha(QWidget* dono)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de vias");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_VIA");
    pesquisa.config.campos = QStringLiteral("SIG_VIA,DS_VIA");
    pesquisa.config.campoChave = QStringLiteral("SIG_VIA");
    pesquisa.config.ordem = QStringLiteral("SIG_VIA");
    pesquisa.config.retornos = {QStringLiteral("SIG_VIA"), QStringLiteral("HR_SEFAZ_INI"), QStringLiteral("HR_SEFAZ_FIM")};
    pesquisa.rotulos = {QStringLiteral("VIA"), QStringLiteral("Descrição")};
    return AbrePesquisaConfiguravel(dono, pesquisa).trimmed();
}

QString PesquisaTransportadoraMalha(QWidget* dono)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de transportadoras");
    pesquisa.config.tabela = QStringLiteral("TRANSPORTADORA");
    pesquisa.config.colunas = QStringLiteral("SIGLA,NOME");
    pesquisa.config.campos = QStringLiteral("SIGLA,NOME");
    pesquisa.config.campoChave = QStringLiteral("SIGLA");
    pesquisa.config.camposFiltro = {QStringLiteral("TIPO_TRANSP")};
    pesquisa.config.ordem = QStringLiteral("SIGLA");
    pesquisa.config.retornos = {QStringLiteral("SIGLA"), QStringLiteral("NOME")};
    pesquisa.rotulos = {QStringLiteral("SIGLA"), QStringLiteral("NOME")};
    return AbrePesquisaConfiguravel(dono, pesquisa).trimmed();
}

// A blank code answers empty without a query. The code is trimmed and put in upper case before it
// is compared, so " ab " looks for "AB".
QString NomeTransportadoraMalha(const QString& sigla)
{
    if (sigla.trimmed().isEmpty())
        return {};
    return ConsultaValor(QStringLiteral("select nome from dbo.transportadora where sigla = :sigla"),
                         {sigla.trimmed().toUpper()})
        .toString();
}

void PreencheListaCodigos(QComboBox* lista, const QString& sql, bool comVazio)
{
    // Clearing and refilling would otherwise emit selection signals for states the user never
    // chose.
    const QSignalBlocker bloqueio(lista);
    lista->clear();
    // Added first, so the item for none sits at the top of the list.
    if (comVazio)
        lista->addItem(kItemVazio, 0);
    QueryPtr itens = ExecutaSql(sql);
    for (; !itens->eof(); itens->next()) {
        const qint64 id = itens->field(0).asLargeInt();
        // Id 12045 with text "ABC" shows as "ABC - (045)", and id 5 ends in "(005)". Ids 1045 and
        // 12045 share the same ending, which is why the whole id goes into the item data.
        lista->addItem(QStringLiteral("%1 - (%2)").arg(itens->field(1).asString()).arg(id % 1000, 3, 10, QLatin1Char('0')),
                       id);
    }
}

void SelecionaCodigo(QComboBox* lista, const QVariant& id)
{
    // Null becomes 0, the data of the item for none; in a list filled without that item the
    // selection simply stays as it was. Signals are not blocked here, so a change of selection
    // reaches the slots connected to the list.
    const qint64 procurado = id.isNull() ? 0 : id.toLongLong();
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->itemData(i).toLongLong() == procurado) {
            lista->setCurrentIndex(i);
            return;
        }
    }
}

QVariant CodigoSelecionado(const QComboBox* lista)
{
    // Index -1 means nothing is selected; a blank text counts as none too.
    if (lista->currentIndex() < 0 || lista->currentText().trimmed().isEmpty())
        return {};
    // Turns data 0 back into null, the reverse of SelecionaCodigo, so a field saved from the list
    // holds null rather than 0.
    const qint64 id = lista->currentData().toLongLong();
    return id == 0 ? QVariant() : QVariant(id);
}

QStringList LinhasPlanilhaOrientacao(const QString& origem, const QString& preferencial)
{
    // The sheet is the catalog's report of that command: the request names it by its id.
    const QVariant id = FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select dbo.getidrelatoriocomando(:comando)"),
        {QStringLiteral("EXEC STORED_PLANILHA_ORIENTACAO_EMBARQUE")});
    // Both dates are sent without a value, and so is the report id when the catalog lookup answers
    // null.
    return {QStringLiteral("DT_Ini="),
            QStringLiteral("DT_Fim="),
            QStringLiteral("ORIGEM=") + origem,
            QStringLiteral("PREFERENCIAL=") + preferencial,
            QStringLiteral("idrelatorio=") + (id.isNull() ? QString() : id.toString()),
            QStringLiteral("template=PlanOrientacaoEmbarque.xls"),
            QStringLiteral("cell_cb=A1"),
            QStringLiteral("cell_cs=A3"),
            QStringLiteral("head=Planilha de Orientação de Embarques")};
}

TResponsaveisFechamento::TResponsaveisFechamento(QWidget* pai, Config config)
    : QGroupBox(QStringLiteral("Responsável pelo Fechamento"), pai), m_config(std::move(config))
{
    setObjectName(QStringLiteral("GB_Responsaveis"));
    // Table and column names come from the configuration and are placed in the text, while the key
    // is bound as :chave. The key column must stay first in the select because ExcluirClick reads
    // it as field 0. The query is not opened here: that waits for a key.
    Qry_Responsaveis = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select r.%1, r.cod_grupoempresa, r.matricula, o.apelido, o.nome from %2 r "
                       "join dbo.operador o on o.cod_grupoempresa = r.cod_grupoempresa and o.matricula = r.matricula "
                       "where r.%1 = :chave order by o.nome, r.matricula")
            .arg(m_config.colunaChave, m_config.tabela),
        this);
    Qry_Responsaveis->setObjectName(QStringLiteral("Qry_Responsaveis"));
    Grid_Responsaveis = CriaGradeLista(this, QStringLiteral("Grid_Responsaveis"), Qry_Responsaveis,
                                       {{.fieldName = QStringLiteral("MATRICULA"), .title = QStringLiteral("Matrícula")},
                                        {.fieldName = QStringLiteral("APELIDO"), .title = QStringLiteral("Apelido")},
                                        {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Nome")}});
    Btn_IncluirResponsavel = new QPushButton(QStringLiteral("Incluir"), this);
    Btn_IncluirResponsavel->setObjectName(QStringLiteral("Btn_IncluirResponsavel"));
    Btn_ExcluirResponsavel = new QPushButton(QStringLiteral("Excluir"), this);
    Btn_ExcluirResponsavel->setObjectName(QStringLiteral("Btn_ExcluirResponsavel"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Btn_IncluirResponsavel);
    botoes->addWidget(Btn_ExcluirResponsavel);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addWidget(Grid_Responsaveis);
    AoClicar(Btn_IncluirResponsavel, this, [this] { IncluirClick(); });
    AoClicar(Btn_ExcluirResponsavel, this, [this] { ExcluirClick(); });
    // Needs both buttons and the dataset to exist already. With no key and no editing yet, both
    // buttons start disabled.
    atualizaBotoes();
}

// Reads again even when the key is the same, so it also serves to refresh the list.
void TResponsaveisFechamento::DefineChave(const QVariant& chave)
{
    m_chave = chave;
    le();
}

void TResponsaveisFechamento::Habilita(bool emEdicao)
{
    m_emEdicao = emEdicao;
    atualizaBotoes();
}

void TResponsaveisFechamento::le()
{
    // Closed before the key is tested, so that an owner without a key does not keep showing the
    // operators of the previous one.
    Qry_Responsaveis->close();
    if (!m_chave.isNull() && !m_chave.toString().trimmed().isEmpty()) {
        Qry_Responsaveis->setParamValues({m_chave});
        Qry_Responsaveis->open();
    }
    atualizaBotoes();
}

void TResponsaveisFechamento::atualizaBotoes()
{
    // A key of blank text counts as no key, by the same test as in le(). Incluir needs editing and
    // a key; Excluir also needs an open list with at least one row.
    const bool temChave = !m_chave.isNull() && !m_chave.toString().trimmed().isEmpty();
    Btn_IncluirResponsavel->setEnabled(m_emEdicao && temChave);
    Btn_ExcluirResponsavel->setEnabled(m_emEdicao && temChave && Qry_Responsaveis->isActive() &&
                                       !Qry_Responsaveis->isEmpty());
}

void TResponsaveisFechamento::IncluirClick()
{
    // The registers are shared by the searches, so a value left by an earlier one would pass for a
    // choice if this lookup were closed without choosing.
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesExpedidor"), true);
    if (RetornoPesquisa1.trimmed().isEmpty())
        return;
    // Register 1 carries the company group and register 2 the registration number, the order set
    // by the returns of TFPesqSimplesExpedidor. Type "I" adds the link and "E", in ExcluirClick,
    // removes it.
    ExecutaSql(QStringLiteral("select %1(:tipo, :chave, :grupo, :matricula)").arg(m_config.procedimento),
               {QStringLiteral("I"), m_chave, StrToInt(RetornoPesquisa1.trimmed()), StrToInt(RetornoPesquisa2.trimmed())});
    // Reading again brings the operator's names through the join and puts the new row in its place
    // by name.
    le();
}

void TResponsaveisFechamento::ExcluirClick()
{
    // Repeats the condition of the button because the method is public and can be called without a
    // click.
    if (!Qry_Responsaveis->isActive() || Qry_Responsaveis->isEmpty())
        return;
    // All three values come from the current row, so the link removed is the one selected in the
    // grid.
    ExecutaSql(QStringLiteral("select %1(:tipo, :chave, :grupo, :matricula)").arg(m_config.procedimento),
               {QStringLiteral("E"), Qry_Responsaveis->field(0).value(),
                Qry_Responsaveis->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                Qry_Responsaveis->fieldByName(QStringLiteral("MATRICULA")).value()});
    // Also updates the buttons: Excluir is disabled once the last operator is gone.
    le();
}

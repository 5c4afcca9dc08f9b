/*
 * Keeps the content rules of one carrier: which content and packaging a rule concerns, its weight
 * range, the weekdays it applies to and its flags. CarregaConteudoTransportadora stores the
 * carrier code in m_sigla and opens the list. IncluirClick starts a new rule from default values,
 * and the change handler then fills in the descriptions as the ids are chosen. Saving, deleting
 * and cancelling go through the base class and end by loading the same carrier again.
 */
#include "parties/UCadTransportadoraConteudo.h"

#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

// Grade is created before DeclaraCampos because it is handed over ready made as the LISTA cell.
// LISTA and DIAS are names of places in the layout, not columns of the query.
TFCadTransportadoraConteudo::TFCadTransportadoraConteudo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTransportadoraConteudo"));
    setWindowTitle(QStringLiteral("Restrições de Conteúdo "));
    // The rules of the carrier, each with its content and packaging descriptions; the edit
    // panel and the list share the current row.
    Qry->setSql(QStringLiteral(
        "select tc.sig_transportadora, tc.id_conteudo, tc.id_seq, tc.peso_ini, tc.peso_fim, tc.aplica_segunda, "
        "tc.aplica_terca, tc.aplica_quarta, tc.aplica_quinta, tc.aplica_sexta, tc.aplica_sabado, "
        "tc.aplica_domingo, tc.somente_emergencia, tc.aplica_seguro_cia, tc.somente_autorizado, "
        "tc.aceita_conteudo, tc.via, tc.id_embalagem, tc.dh_inclusao, tc.usua_inclusao, c.ds_conteudo, "
        "e.ds_embalagem from dbo.transportadora_conteudo tc "
        "left join dbo.conteudo c on c.id_conteudo = tc.id_conteudo "
        "left join dbo.embalagem e on e.id_embalagem = tc.id_embalagem "
        "where tc.sig_transportadora = :sig_transportadora order by c.ds_conteudo, tc.id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_CONTEUDO"));
    // Builds one weekday check box. The label is read as UTF-8 because "Sáb" carries an accent,
    // while the field names are plain ASCII.
    auto dia = [](const char* campo, const char* rotulo) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(rotulo),
                         .tipo = TipoCampo::Marca};
    };
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                           {{"DS_CONTEUDO", "Conteúdo"},
                            {"DS_EMBALAGEM", "Embalagem"},
                            {"ACEITA_CONTEUDO", "Aceita Conteúdo"},
                            {"SOMENTE_EMERGENCIA", "Somente Emergências"},
                            {"SOMENTE_AUTORIZADO", "Exige Autorização"},
                            {"PESO_INI", "Peso de"},
                            {"PESO_FIM", "Peso Até"},
                            {"VIA", "Via"},
                            {"USUA_INCLUSAO", "Usuário"},
                            {"DH_INCLUSAO", "Data"}});
    DeclaraCampos({
        {{.campo = "ID_CONTEUDO", .rotulo = "Conteúdo", .tipo = TipoCampo::Leitura, .obrigatorio = true,
          .nome = "DbEdt_IdConteudo", .largura = 6, .pesquisa = "TFPesqSimplesConteudo"},
         {.campo = "DS_CONTEUDO", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DsConteudo", .colunas = 2},
         {.campo = "ID_EMBALAGEM", .rotulo = "Embalagem", .tipo = TipoCampo::Leitura, .nome = "DbEdt_IdEmbalagem",
          .largura = 6, .pesquisa = "TFPesqSimplesEmbalagem"},
         {.campo = "DS_EMBALAGEM", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DsEmbalagem",
          .colunas = 2}},
        {{.campo = "PESO_INI", .rotulo = "Peso de", .tipo = TipoCampo::Numero, .largura = 10},
         {.campo = "PESO_FIM", .rotulo = "Peso até", .tipo = TipoCampo::Numero, .largura = 10},
         {.campo = "VIA", .rotulo = "Via", .largura = 4},
         {.campo = "SOMENTE_EMERGENCIA", .rotulo = "Emergência", .tipo = TipoCampo::Marca},
         {.campo = "APLICA_SEGURO_CIA", .rotulo = "Seguro CIA", .tipo = TipoCampo::Marca},
         {.campo = "SOMENTE_AUTORIZADO", .rotulo = "Autorização", .tipo = TipoCampo::Marca},
         {.campo = "ACEITA_CONTEUDO", .rotulo = "Aceita Conteúdo", .tipo = TipoCampo::Marca}},
        {{.campo = "DIAS",
          .rotulo = "Aplicar nos seguintes dias da semana",
          .colunas = 7,
          .grupo = {{dia("APLICA_SEGUNDA", "Seg"), dia("APLICA_TERCA", "Ter"), dia("APLICA_QUARTA", "Quar"),
                     dia("APLICA_QUINTA", "Quin"), dia("APLICA_SEXTA", "Sex"), dia("APLICA_SABADO", "Sáb"),
                     dia("APLICA_DOMINGO", "Dom")}}}},
        {{.campo = "LISTA", .colunas = 7, .pronto = Grade}},
    });
    // Looks up the description when either id changes. Writing a description may signal a change
    // as well, but that field matches neither name, so the handler does not go round in a loop.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            return;
        if (campo->name().compare(QLatin1String("ID_CONTEUDO"), Qt::CaseInsensitive) == 0)
            mostraDescricao(QStringLiteral("ID_CONTEUDO"), QStringLiteral("DS_CONTEUDO"),
                            QStringLiteral("select ds_conteudo from dbo.conteudo where id_conteudo = :id"));
        else if (campo->name().compare(QLatin1String("ID_EMBALAGEM"), Qt::CaseInsensitive) == 0)
            mostraDescricao(QStringLiteral("ID_EMBALAGEM"), QStringLiteral("DS_EMBALAGEM"),
                            QStringLiteral("select ds_embalagem from dbo.embalagem where id_embalagem = :id"));
    });
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Transportadora", .paramRetorno1 = "@ret_sig_transportadora"});
    FormCreate();
    // With Alterar hidden, a saved rule is not edited from these buttons: it is deleted and added
    // anew.
    for (QPushButton* botao : {Alterar, Pesquisar, Sair})
        botao->setVisible(false);
}

// The code is kept because a new rule needs it and because each reload after a change uses it
// again.
void TFCadTransportadoraConteudo::CarregaConteudoTransportadora(const QString& sigla)
{
    m_sigla = sigla;
    AbreTabelaSimplesPorChave(*Qry, ds, sigla);
    Botoes();
}

// Needed only during an insertion, as rows read from the database already bring their descriptions
// through the joins.
void TFCadTransportadoraConteudo::mostraDescricao(const QString& campoId, const QString& campoDescricao,
                                                  const QString& sql)
{
    if (Qry->state() != korv::db::DatasetState::Insert)
        return;
    // An empty id skips the query and counts as not found. Otherwise the text is turned into a
    // number for the parameter, "7" becoming 7.
    const QString id = CampoAtual(*Qry, campoId);
    const korv::db::Variant descricao =
        id.isEmpty() ? korv::db::Variant() : Qry->connection()->queryValue(sql, {id.toInt()});
    // An unknown id empties the description, so that the text of the previous choice does not
    // remain. A description that is already right is not written again, which spares a needless
    // change signal.
    korv::db::Field& campo = Qry->fieldByName(campoDescricao);
    if (korv::db::isNullValue(descricao))
        campo.clear();
    else if (campo.asString() != korv::db::valueToString(descricao))
        campo.setValue(descricao);
}

// The base class has to open the new row before the defaults can be written to it. ID_CONTEUDO
// gets none: it is a required field that the user must choose.
void TFCadTransportadoraConteudo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // A new rule covers weights from 0 to 99999 on all seven days, with the content not accepted
    // until its box is ticked. SIG_TRANSPORTADORA is set here as it has no field on the panel.
    const std::pair<const char*, QVariant> padroes[] = {
        {"SIG_TRANSPORTADORA", m_sigla}, {"PESO_INI", 0},          {"PESO_FIM", 99999},
        {"APLICA_SEGUNDA", true},        {"APLICA_TERCA", true},   {"APLICA_QUARTA", true},
        {"APLICA_QUINTA", true},         {"APLICA_SEXTA", true},   {"APLICA_SABADO", true},
        {"APLICA_DOMINGO", true},        {"SOMENTE_EMERGENCIA", false}, {"APLICA_SEGURO_CIA", false},
        {"SOMENTE_AUTORIZADO", false},   {"ACEITA_CONTEUDO", false}, {"VIA", QStringLiteral("000")},
        {"ID_EMBALAGEM", 0}};
    // Writing ID_EMBALAGEM also sets off the change handler, so the description of packaging 0
    // appears if the table has one, and stays blank if not.
    for (const auto& [campo, valor] : padroes)
        Qry->fieldByName(QString::fromLatin1(campo)).setValue(valor);
}

// Values this screen does not fill in, such as ID_SEQ, USUA_INCLUSAO and DH_INCLUSAO, are read
// back from the database by the reload.
void TFCadTransportadoraConteudo::GravarClick()
{
    TFCadModel::GravarClick();
    CarregaConteudoTransportadora(m_sigla);
}

void TFCadTransportadoraConteudo::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    CarregaConteudoTransportadora(m_sigla);
}

// Opening the list again drops the defaults and descriptions that were written only to the unsaved
// row.
void TFCadTransportadoraConteudo::CancelarClick()
{
    TFCadModel::CancelarClick();
    CarregaConteudoTransportadora(m_sigla);
}

// Sets the controls again from the state of Qry, whatever was done to them from outside: open in
// Insert or Edit, closed otherwise.
void TFCadTransportadoraConteudo::AcompanhaEstado()
{
    const auto estado = Qry->state();
    HabilitaCampos(estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit);
    Botoes();
}

/*
 * Maintains escort companies one record at a time. The constructor hands the base form a query by
 * sigla, a stored procedure and the field layout, and the overrides add only what is particular to
 * this table. A new or changed record gets the logged user's short name after the base class has
 * started the action. The search returns a sigla, which the editor then uses to load the record.
 */
#include "manifests/tela/UCadEscoltaEmpresa.h"

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBControls.h"

TFCadEscoltaEmpresa::TFCadEscoltaEmpresa(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadEscoltaEmpresa"));
    setWindowTitle(QStringLiteral("Cadastro de Empresas de Escolta"));
    // The key parameter narrows the query to one company, so the form holds a single record and
    // not a list.
    Qry->setSql(QStringLiteral("select * from dbo.escolta_empresa where sig_empresa = :sig_empresa"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ESCOLTA_EMPRESA"));
    DeclaraCampos({
        {{.campo = "SIG_EMPRESA", .rotulo = "Sig. Empresa", .obrigatorio = true, .nome = "DBEdtSigEmpresa", .largura = 5},
         {.campo = "DS_EMPRESA", .rotulo = "Nome Empresa", .obrigatorio = true, .nome = "DBEdtDsEmpresa", .colunas = 3}},
        {{.campo = "DT_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUARIO_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "USUARIO_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura}},
    });
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Empresa de Escolta",
            .paramRetorno1 = "@RET_SIG_EMPRESA",
            .retornos = {"SIG_EMPRESA", "DS_EMPRESA"}});
    FormCreate();
}

void TFCadEscoltaEmpresa::HabilitaCampos(bool habilitado)
{
    // The base class goes first so that the rule for the key below has the last word.
    TFCadModel::HabilitaCampos(habilitado);
    // The sigla is the key: typed only for a new company.
    if (auto* sigla = Edit(QStringLiteral("SIG_EMPRESA")))
        sigla->setReadOnlyField(Acao() != QLatin1String("I"));
}

void TFCadEscoltaEmpresa::IncluirClick()
{
    TFCadModel::IncluirClick();
    // left(10) keeps at most ten characters of the name: a 13-letter name loses its last three, a
    // shorter one is stored whole.
    Qry->fieldByName(QStringLiteral("USUARIO_INCLUSAO")).setValue(UsuarioLogadoCurto.left(10));
    Edit(QStringLiteral("SIG_EMPRESA"))->setFocus();
}

void TFCadEscoltaEmpresa::AlterarClick()
{
    TFCadModel::AlterarClick();
    Qry->fieldByName(QStringLiteral("USUARIO_ALTERACAO")).setValue(UsuarioLogadoCurto.left(10));
}

void TFCadEscoltaEmpresa::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Empresas de Escolta");
    pesquisa.config.tabela = QStringLiteral("ESCOLTA_EMPRESA");
    pesquisa.config.colunas = QStringLiteral("SIG_EMPRESA,DS_EMPRESA");
    pesquisa.config.campos = QStringLiteral("SIG_EMPRESA,DS_EMPRESA");
    pesquisa.config.campoChave = QStringLiteral("SIG_EMPRESA");
    pesquisa.config.ordem = QStringLiteral("DS_EMPRESA");
    pesquisa.config.retornos[0] = QStringLiteral("SIG_EMPRESA");
    pesquisa.rotulos = {QStringLiteral("Sigla"), QStringLiteral("Nome")};
    const QString sigla = AbrePesquisaConfiguravel(this, pesquisa);
    // The chosen sigla is already held in a local, so this reset cannot lose it.
    LimpaRetornoPesquisa(1, 4);
    // A search left without a choice passes an empty key list, not a list holding one empty key.
    Editor().abrePorChaves(sigla.isEmpty() ? QStringList{} : QStringList{sigla});
    Botoes();
}

/*
 * One class does the work for four tariff modes, whose subclasses at the end supply nothing but
 * names. The constructor copies the group and model from the two search globals, and those copies
 * then feed the key boxes, the query and each new record. The caller must therefore fill both
 * globals before creating the form.
 */
#include "tariffs/UCadTarModPesoRealExcecao.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

namespace {

// The key is shown but cannot be edited or reached by tab, because it is fixed for as long as the
// form is open. The parent widget owns the box.
QLineEdit* criaChaveExcecao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* edit = new QLineEdit(texto, pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setStyleSheet(QStringLiteral("background: #ffffe1; color: navy"));
    edit->setMaximumWidth(80);
    return edit;
}

}  // namespace

// The globals are copied at once because other searches write to them too; the form keeps its own
// model even if they change while it is open.
TFCadTarModPesoRealExcecao::TFCadTarModPesoRealExcecao(const Modo& modo, QWidget* parent)
    : TFCadModel(parent), m_grupo(RetornoPesquisa1), m_modelo(RetornoPesquisa2)
{
    setObjectName(modo.classe);
    setWindowTitle(modo.titulo);
    // A table name cannot be a bound parameter, so the mode's prefix is inserted as text: taraerea
    // gives tarifario.taraereamodpesorealexcecao. The group and model remain bound parameters.
    Qry->setSql(QStringLiteral("select sig_grupocliente, mod_tarifa, uf from tarifario.%1modpesorealexcecao "
                               "where sig_grupocliente = :sig_grupocliente and mod_tarifa = :mod_tarifa order by uf")
                    .arg(modo.prefixo));
    // Follows the same pattern in capitals: tarrod gives STORED_IAE_TARRODMODPESOREALEXCECAO.
    Stored->setProcedureName(QStringLiteral("STORED_IAE_%1MODPESOREALEXCECAO").arg(modo.prefixo.toUpper()));

    auto* chaves = new QWidget(Painel);
    auto* linha = new QHBoxLayout(chaves);
    linha->setContentsMargins(0, 0, 0, 0);
    Edt_GrupoCliente = criaChaveExcecao(chaves, QStringLiteral("Edt_GrupoCliente"), m_grupo);
    Edt_ModeloTarifa = criaChaveExcecao(chaves, QStringLiteral("Edt_ModeloTarifa"), m_modelo);
    linha->addWidget(CriaRotulo(chaves, QStringLiteral("Lbl_GrupoCliente"), QStringLiteral("Grupo Cliente")));
    linha->addWidget(Edt_GrupoCliente);
    linha->addWidget(CriaRotulo(chaves, QStringLiteral("Lbl_ModeloTarifa"), QStringLiteral("Modelo Tarifa")));
    linha->addWidget(Edt_ModeloTarifa);
    linha->addStretch(1);
    // Grid and UF field share ds, so the selected row is the record the field edits.
    auto* grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                                 {{.fieldName = "SIG_GRUPOCLIENTE", .title = "Grupo Cliente", .width = 90},
                                  {.fieldName = "MOD_TARIFA", .title = "Modelo Tarifa", .width = 90},
                                  {.fieldName = "UF", .title = "UF", .width = 50}});
    // CHAVES and LISTA only place ready widgets; the query has no columns with those names.
    DeclaraCampos({
        {{.campo = "UF", .rotulo = "UF Exceção", .obrigatorio = true, .nome = "DbEdt_UF", .largura = 3}},
        {{.campo = "CHAVES", .pronto = chaves}},
        {{.campo = "LISTA", .pronto = grade}},
    });
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = modo.nivel3,
            .paramRetorno1 = "@RET_SIG_GRUPOCLIENTE",
            .paramRetorno2 = "@RET_MOD_TARIFA",
            .chaveSimples = false});
    FormCreate();
    // The values go in the order of the query's parameters, group and then model, and bring in all
    // the exceptions of that model. Botoes follows so that the buttons match the rows just opened.
    Editor().abrePorChaves({m_grupo, m_modelo});
    Botoes();
}

// A new exception belongs to the model the screen was opened for; the clerk types the state.
void TFCadTarModPesoRealExcecao::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Filled after the base call, since before it there is no new record to receive the key.
    GravaRetorno(*Qry, QStringLiteral("SIG_GRUPOCLIENTE"), m_grupo);
    GravaRetorno(*Qry, QStringLiteral("MOD_TARIFA"), m_modelo);
}

// The four strings are positional (object name, title, table prefix, rights level), so two of them
// swapped would still compile.
TFCadTarAereaModPesoRealExcecao::TFCadTarAereaModPesoRealExcecao(QWidget* parent)
    : TFCadTarModPesoRealExcecao({"FCadTarAereaModPesoRealExcecao", "Peso Real X Peso Taxado - Exceção", "taraerea",
                                  "Aérea"},
                                 parent)
{}

TFCadTarRodModPesoRealExcecao::TFCadTarRodModPesoRealExcecao(QWidget* parent)
    : TFCadTarModPesoRealExcecao({"FCadTarRodModPesoRealExcecao", "Peso Real x PesoTaxado - Exceções", "tarrod",
                                  "Rodoviária"},
                                 parent)
{}

TFCadTarExpressaModPesoRealExcecao::TFCadTarExpressaModPesoRealExcecao(QWidget* parent)
    : TFCadTarModPesoRealExcecao({"FCadTarExpressaModPesoRealExcecao", "Peso Real X Peso Taxado : Exceção",
                                  "tarexpressa", "Expressa"},
                                 parent)
{}

// The rights level is called Fracionada although the tables use the prefix tarcorreio. Neither is
// derived from the other, so both have to be given.
TFCadTarCorreioModPesoRealExcecao::TFCadTarCorreioModPesoRealExcecao(QWidget* parent)
    : TFCadTarModPesoRealExcecao({"FCadTarCorreioModPesoRealExcecao", "Peso Real X Peso Taxado : Exceção",
                                  "tarcorreio", "Fracionada"},
                                 parent)
{}

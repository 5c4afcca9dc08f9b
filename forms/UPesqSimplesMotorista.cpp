#include "forms/UPesqSimplesMotorista.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimplesGrupoEmpresa.h"

TFPesqSimplesMotorista::TFPesqSimplesMotorista(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Motorista",
                             .tabela = "VIEW_PESQUISAMOTORISTA",
                             .rotulos = {"CPF", "Nome", "Apelido"},
                             .campos = "CPF,NOME,APELIDO",
                             .campoChave = "CPF",
                             .ordem = "CPF,NOME,APELIDO",
                             .retornos = {"CPF", "NOME"},
                             .grade = {{"CPF", "CPF"},
                                       {"NOME", "Nome"},
                                       {"APELIDO", "Apelido"},
                                       {"TELEFONE", "Telefone"},
                                       {"CONTATO", "Contato"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .noTopo = false})
{
    ckAtivo = new QCheckBox(QStringLiteral("&Ativo"), pnlPesquisa);
    ckAtivo->setObjectName(QStringLiteral("ckAtivo"));
    ckAtivo->setChecked(true);
    layoutEdits()->addWidget(ckAtivo, 1, 4);
    auto* rotulo = new QLabel(QStringLiteral("Grupo"), pnlPesquisa);
    layoutEdits()->addWidget(rotulo, 2, 0);
    EdtGrupo = new QLineEdit(pnlPesquisa);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    layoutEdits()->addWidget(EdtGrupo, 2, 1);
    btnGrupo = new QToolButton(pnlPesquisa);
    btnGrupo->setObjectName(QStringLiteral("btnGrupo"));
    btnGrupo->setText(QStringLiteral("..."));
    layoutEdits()->addWidget(btnGrupo, 2, 2, Qt::AlignLeft);
    connect(btnGrupo, &QToolButton::clicked, this, [this] { executa([this] { btnGrupoClick(); }); });
}

void TFPesqSimplesMotorista::btnGrupoClick()
{
    TFPesqSimplesGrupoEmpresa* grupo = nullptr;
    AbreFormulario(grupo, true);
    EdtGrupo->setText(RetornoPesquisa1);
}

void TFPesqSimplesMotorista::AposPesquisa(bool primeira)
{
    if (primeira)
        return;
    const QString grupo = EdtGrupo->text().trimmed();
    if (grupo.isEmpty()) {
        FiltraResultado({});
        return;
    }
    bool numero = false;
    const int codigo = grupo.toInt(&numero);
    if (!numero)
        throw ValorPesquisaInvalido(QStringLiteral("Informe o código numérico do grupo empresa."));
    FiltraResultado(QStringLiteral("cod_grupoempresa=%1").arg(codigo));
}

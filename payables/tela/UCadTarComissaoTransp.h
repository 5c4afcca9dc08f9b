#pragma once

// "Cadastro de Tarifa de Transportes (Comissão)": per agent its destination cities, per city the
// validities with the service's base values, per validity the weight bands. One level is shown
// at a time; the navigation bar carries the chosen city and validity down to the next level.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <array>

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class TFCadTarComissaoTransp : public korv::ui::DialogForm {
    Q_OBJECT
public:
    enum Nivel { Destino = 0, Vigencia = 1, Peso = 2 };

    explicit TFCadTarComissaoTransp(QWidget* parent = nullptr);

    void AgenteClick();
    void MostraNivel(Nivel nivel);
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void SairClick();
    void CidadeClick();
    // The city typed by name: its code and state, or a warning and an empty "Cidade".
    bool ConfereCidade();

    struct Pagina {
        QWidget* pagina = nullptr;
        korv::db::Dataset* lista = nullptr;
        korv::ui::DBGrid* grade = nullptr;
        QPushButton *incluir = nullptr, *alterar = nullptr, *excluir = nullptr, *gravar = nullptr, *cancelar = nullptr;
    };
    std::array<Pagina, 3> Paginas;
    QLineEdit *EdtAgente, *EdtNomeAgente, *EdtCidade;
    QLineEdit *EdtVigencia, *EdtAdValorem, *EdtValorServico, *EdtLimitePeso, *EdtExcedServico, *EdtDesconto;
    QLineEdit *EdtPesoDe, *EdtPesoAte, *EdtValor, *EdtVigenciaPeso;
    QComboBox* CbValorFixo;
    QLabel* LblNivel;
    QPushButton *SB_PesqAgente, *SB_PesqCidade, *BtnDestino, *BtnVigencia, *BtnPeso, *BtnSair;
    QStackedWidget* Niveis;

    // The screen's state: the action, the agent and the keys remembered between the levels.
    QString Acao, Agente, Cidade, DescricaoCidade, EstadoCidade, VigenciaGuardada, PesoGuardado;

private:
    void montaTela();
    void montaPagina(Nivel nivel, const QString& titulo, const QString& sql, std::vector<korv::ui::GridColumn> colunas,
                     QWidget* campos);
    void GuardaChaves();
    void AbreNivel(Nivel nivel);
    void BotoesDestino();
    void BotoesVigencia();
    void BotoesPeso();
    void botoesDoNivel(Nivel nivel, bool comPai);
    void editando(bool sim);
    void preencheCampos(Nivel nivel);
    Nivel m_nivel = Destino;
};

#pragma once
// "Nds não Faturadas": the delivered NDs of a period not yet invoiced, by the paying client, the
// company group of origin, the client group and whether they were pre-issued
// (Nd_Nao_Faturada_Stored, its nine parameters by position).
#include <QRadioButton>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

class TFRelNd_Nao_Faturada : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelNd_Nao_Faturada(QWidget* parent = nullptr);
    QLineEdit *Edt_Grp, *EditGrpDesc, *Edt_Grupo, *EditDescGrupo;
    QAbstractButton *SB_PesqGrupoAerea;
    QRadioButton *RGEmitidasTodas, *RGEmitidasEmitidas, *RGEmitidasPre;

    // The report's parameters, in its order.
    QStringList Parametros() const;
    void ImprimirClick() override;
};

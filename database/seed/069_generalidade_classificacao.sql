-- Demo vehicle classes, a client classification with its paying CNPJ, and the extra fees of the
-- standard surcharge validity ("PAD" 1 of 01/01/2026) by payer classification, by vehicle class
-- (plain, by loadings, by kilometres) and the delivery fee by weight.

insert into dbo.veiculo_classificacao (sig_veiculo_classificacao, ds_veiculo_classificacao)
values ('UTIL', 'UTILITARIO'), ('VAN', 'VAN'), ('VUC', 'VEICULO URBANO DE CARGA'), ('TOCO', 'CAMINHAO TOCO'),
       ('TRUCK', 'CAMINHAO TRUCK'), ('CARRE', 'CARRETA');

with classificacao as (
  insert into dbo.cliente_classificacao (ds_classificacao) values ('ENTREGA AGENDADA') returning id_cliente_classificacao
)
insert into dbo.cliente_classificacao_cnpj (cd_cnpj_cpf_pagador, id_cliente_classificacao)
select '11222333000181', c.id_cliente_classificacao from classificacao c;

insert into dbo.generalidade_cliente_classificacao (sig_grupocliente, seq_generalidade, vigencia,
                                                    id_cliente_classificacao_cnpj)
select 'PAD', 1, date '2026-01-01', p.id_cliente_classificacao_cnpj
  from dbo.cliente_classificacao_cnpj p where p.cd_cnpj_cpf_pagador = '11222333000181';

insert into dbo.generalidadeitem_veiculo_classificacao (sig_grupocliente, seq_generalidade, vigencia,
                                                        sig_veiculo_classificacao, vl_taxa_extra, vl_kmrodado,
                                                        tp_taxar_por_minuto, dt_inclusao, ds_usuainclusao)
values ('PAD', 1, date '2026-01-01', 'VUC', 150.00, 2.10, false, timestamp '2026-01-01 08:00', 'ADMIN'),
       ('PAD', 1, date '2026-01-01', 'TRUCK', 2.50, 3.40, true, timestamp '2026-01-01 08:00', 'ADMIN');

insert into dbo.generalidadeitem_veiculo_classificacao_carregamento
  (sig_grupocliente, seq_generalidade, vigencia, sig_veiculo_classificacao, nr_carregamento_ini, nr_carregamento_fim,
   vl_taxa_extra, vl_kmrodado, dt_inclusao, ds_usuainclusao)
values ('PAD', 1, date '2026-01-01', 'VUC', 1, 3, 120.00, 2.10, timestamp '2026-01-01 08:00', 'ADMIN'),
       ('PAD', 1, date '2026-01-01', 'VUC', 4, 99, 95.00, 2.10, timestamp '2026-01-01 08:00', 'ADMIN');

insert into dbo.generalidadeitem_veiculo_classificacao_km
  (sig_grupocliente, seq_generalidade, vigencia, sig_veiculo_classificacao, km_de, km_ate, vl_taxa_extra, vl_fixo,
   dt_inclusao, ds_usuainclusao)
values ('PAD', 1, date '2026-01-01', 'TRUCK', 0, 100, 250.00, 'S', timestamp '2026-01-01 08:00', 'ADMIN'),
       ('PAD', 1, date '2026-01-01', 'TRUCK', 101, 9999, 2.30, 'N', timestamp '2026-01-01 08:00', 'ADMIN');

insert into dbo.generalidadeitem_txentrega (sig_grupocliente, seq_generalidade, vigencia, limite_kg, valor, excedente)
values ('PAD', 1, date '2026-01-01', 30, 25.00, 0), ('PAD', 1, date '2026-01-01', 100, 45.00, 0.35);

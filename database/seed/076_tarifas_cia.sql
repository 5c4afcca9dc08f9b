-- The demo airlines' AWB tariffs, so that a demo note's waybill prices on a fresh install: the
-- fees of CAN and CAR, the demo notes' routes both ways from 01/01/2024 (general bands, a few
-- specific rates, fuel and fees), a differentiated discount the clerk may give a rate, a charter
-- row and an express service. The express service flies only São Paulo - Rio (the documents'
-- note): a route with a service has its waybills priced by a service the clerk picks.
insert into dbo.tarawbcia (sig_transportadora, vl_taxa_ter_destino, exced_ate_300, exced_301_1000, exced_acima_1000,
                           advalorem, vl_taxa_produto_perigoso, vl_taxa_capatazia, kg_limite_taxa_capatazia,
                           vl_exced_taxa_capatazia)
values ('CAN', 18.50, 0.12, 0.09, 0.06, 0.30, 0.85, 9.80, 100, 0.05),
       ('CAR', 22.00, 0.15, 0.11, 0.08, 0.35, 0.95, 0, 0, 0);

insert into dbo.tarawbdesconto (tx_desconto) values (15);

with rotas (origem, destino) as (
       values ('GRU', 'CNF'), ('CNF', 'GRU'), ('GRU', 'GIG'), ('GIG', 'GRU'), ('VCP', 'GRU'), ('GRU', 'VCP')),
     cias (sigla, fator) as (values ('CAN', 1.00), ('CAR', 1.12))
insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, tx_51a300,
                        tx_301a500, tx_501a1000, tx_acima_1000, te001, te010, te020, te070, desc_tarifa_esp,
                        desc_transportadora, kg_limite_desc_normal, taxa_ter_destino, taxa_combustivel, taxa_awb,
                        peso_minimo)
select c.sigla, r.origem, r.destino, date '2024-01-01', round(85 * c.fator, 2), round(6.50 * c.fator, 2),
       round(5.80 * c.fator, 2), round(4.90 * c.fator, 2), round(4.20 * c.fator, 2), round(3.80 * c.fator, 2),
       round(3.40 * c.fator, 2), round(4.10 * c.fator, 2), round(3.00 * c.fator, 2), round(3.60 * c.fator, 2),
       round(5.20 * c.fator, 2), 'S', 5, 0, 'S', 0.45, 12, 0
  from cias c cross join rotas r;

insert into dbo.tarawbcharter (sig_transportadora, sig_origem, sig_destino, vigencia, limite_sharter, tarifa_sharter,
                               exced_sharter, faixa2_sharter, validade)
values ('CAN', 'GRU', 'CNF', date '2024-01-01', 500, 3.20, 2.80, 2000, date '2027-12-31'),
       ('CAR', 'GRU', 'CNF', date '2024-01-01', 500, 3.50, 3.00, 2000, date '2027-12-31');

with servicos as (
  insert into dbo.tarawbexpressavarig (sig_transportadora, ds_servico, ds_servicotransp, advalorem, vl_taxa_ter_destino,
                                       exced_taxa_ter_destino, expresso)
  values ('CAN', 'CAN EXPRESSO', 'CAN EXPRESSO', 0.40, 20, 0.10, true),
         ('CAR', 'CAR EXPRESSO', 'CAR EXPRESSO', 0.45, 24, 0.12, true)
  returning id_servicotransp)
insert into dbo.tarawbexpressavarigdetalhe (id_servicotransp, sig_origem, sig_destino, vigencia, tx_minima, de0ate25,
                                            de25ate50, de50ate300, de300ate500, de500ate1000, tx_expressa, adic_10_kilos,
                                            taxa_ter_destino, taxa_combustivel, valor_fixo)
select s.id_servicotransp, r.origem, r.destino, date '2024-01-01', 120, 9.50, 8.40, 7.10, 6.30, 5.60, 35, 0, 'S', 0.45, 'N'
  from servicos s
 cross join (values ('GRU', 'GIG'), ('GIG', 'GRU')) as r (origem, destino);

-- The express AWB tariff of CAN: half a kilogram at 18,00, each half kilogram more 2,50.
do $$
declare
  colunas text := 'tx_atemeio, tx_ate1';
  valores text := '18, 20.5';
  n integer;
begin
  for n in 1..29 loop
    colunas := colunas || format(', tx_ate%smeio, tx_ate%s', n, n + 1);
    valores := valores || format(', %s, %s', 18 + 2.5 * (2 * n), 18 + 2.5 * (2 * n + 1));
  end loop;
  execute format('insert into dbo.tarawbexpressa (sig_transportadora, %s, tx_maior30) values (''CAN'', %s, 170)',
                 colunas, valores);
end;
$$;

-- The commission tariffs of the demo's two agents: every city of the regions they serve, one
-- validity from 2020 with a base service up to 10 kg, the kilo beyond it and an ad valorem, and
-- three weight bands, so that a commission entry prices on a fresh install.
insert into dbo.tarcomistransp_destino (sig_agente, cod_cidade, descricao, sig_estado)
select a.sigla, c.codigo, left(c.descricao, 50), c.sig_estado
  from dbo.cidade c
  join (values ('AGS', array['SP', 'RJ', 'MG', 'ES', 'PR', 'SC', 'RS', 'MS', 'MT', 'GO', 'DF']),
               ('AGN', array['BA', 'SE', 'AL', 'PE', 'PB', 'RN', 'CE', 'PI', 'MA', 'PA', 'AP', 'AM', 'RR', 'AC', 'RO', 'TO']))
       as a (sigla, estados) on c.sig_estado = any (a.estados)
on conflict do nothing;

insert into dbo.tarcomistransp_vigencia (sig_agente, cod_cidade, vigencia, advalorem, valor_servico,
                                         limite_peso_servico, exced_servico, desconto)
select d.sig_agente, d.cod_cidade, date '2020-01-01', 0.10,
       case d.sig_agente when 'AGS' then 25 else 32 end, 10,
       case d.sig_agente when 'AGS' then 1.50 else 1.90 end, 0
  from dbo.tarcomistransp_destino d
 where d.sig_agente in ('AGS', 'AGN')
on conflict do nothing;

insert into dbo.tarcomistransp_peso (sig_agente, cod_cidade, vigencia, sequencia, peso_de, peso_ate, valor, valor_fixo)
select v.sig_agente, v.cod_cidade, v.vigencia, f.sequencia, f.peso_de, f.peso_ate, f.valor, f.tipo
  from dbo.tarcomistransp_vigencia v
 cross join (values (1, 0, 10, 25, 'S'), (2, 10.0001, 100, 1.50, 'E'), (3, 100.0001, 99999, 1.20, 'N'))
       as f (sequencia, peso_de, peso_ate, valor, tipo)
 where v.sig_agente in ('AGS', 'AGN') and v.vigencia = date '2020-01-01'
on conflict do nothing;

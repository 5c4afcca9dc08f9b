-- Demo overrides of the standard surcharge set "PAD" 1 (validity of 2026): ad valorem 0,20 %
-- from Guarulhos to Rio de Janeiro (0,25 % to the interior), 0,15 % from São Paulo to Belo
-- Horizonte; a pick-up and delivery model of R$ 30,00 up to 50 kg for Guarulhos to Confins.
insert into dbo.generalidadeitem_siglaaerea
  (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, loc_origem, loc_destino, advalorem)
values ('PAD', 1, date '2026-01-01', 'GRU', 'GIG', 'T', 'T', 0.20),
       ('PAD', 1, date '2026-01-01', 'GRU', 'GIG', 'T', 'I', 0.25);

insert into dbo.generalidadeitem_cidade (sig_grupocliente, seq_generalidade, vigencia, cid_origem, cid_destino, advalorem)
select 'PAD', 1, date '2026-01-01', o.codigo, d.codigo, 0.15
  from dbo.cidade o, dbo.cidade d
 where o.descricao = 'SÃO PAULO' and o.sig_estado = 'SP' and d.descricao = 'BELO HORIZONTE' and d.sig_estado = 'MG';

with modelo as (
  insert into dbo.generalidade_entrega_coleta_modelo
    (taxa_col, limite_col, exced_col, isento_col, taxa_ent, limite_ent, exced_ent, isento_ent)
  values (30.00, 50, 0.25, 0, 30.00, 50, 0.25, 0)
  returning id_generalidade_entrega_coleta
)
insert into dbo.generalidade_entrega_coleta_siglaaerea
  (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, id_generalidade_entrega_coleta)
select 'PAD', 1, date '2026-01-01', 'GRU', 'CNF', m.id_generalidade_entrega_coleta from modelo m;

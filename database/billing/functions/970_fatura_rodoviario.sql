-- The invoices a road-operation pre-invoice may be put on, and their invoicing periods.

-- Pending invoices whose cost-centre service stands for the road service (0 or null: any road
-- service) at a locality of the road group (0 or null: any), as "group-number" (grp_fat).
create function dbo.getservicoccfatura(id_servico_rod integer, cod_grupoempresa integer, numero_fat integer,
                                       id_grupo_rodoviario integer)
returns table (grp_fat varchar, cod_grupoempresa integer, numero_fat integer)
language sql stable as $$
  select (f.cod_grupoempresa || '-' || f.numero_fat)::varchar, f.cod_grupoempresa, f.numero_fat
    from dbo.fatura f
    join dbo.fatura_centro_de_custo_operacao_servico s
      on s.cod_grupoempresa = f.cod_grupoempresa and s.numero_fat = f.numero_fat
   where f.status_pcbi = 'P'
     and exists (select 1 from dbo.centro_de_custo_servico_rodoviario r
                   join dbo.centro_de_custo_localidade l on l.id_cc_loc = r.id_cc_loc
                  where r.id_cc_servico = s.id_cc_servico and (coalesce($1, 0) = 0 or r.id_servico_rod = $1)
                    and (coalesce($4, 0) = 0 or l.id_grupo_rodoviario = $4))
     and ($2 is null or f.cod_grupoempresa = $2)
     and ($3 is null or f.numero_fat = $3)
   order by f.cod_grupoempresa, f.numero_fat
$$;

-- The active periods of an invoice: the one its classification names and those listed for its
-- client.
create function dbo.getfaturaperiodocc(id_servico_rod integer, cod_grupoempresa integer, numero_fat integer)
returns table (id_cc_periodo integer, ds_cc_periodo varchar)
language sql stable as $$
  select p.id_cc_periodo, p.ds_cc_periodo
    from dbo.centro_de_custo_faturamento_periodo p
   where not p.inativo
     and (exists (select 1 from dbo.fatura_centro_de_custo_operacao_servico s
                   where s.cod_grupoempresa = $2 and s.numero_fat = $3 and s.id_cc_periodo = p.id_cc_periodo)
          or exists (select 1 from dbo.fatura f join dbo.centro_de_custo_faturamento_periodo_cliente c
                       on c.cd_cnpj_cpf = f.cod_cnpj_cpf
                      where f.cod_grupoempresa = $2 and f.numero_fat = $3 and c.id_cc_periodo = p.id_cc_periodo))
   order by p.ds_cc_periodo
$$;

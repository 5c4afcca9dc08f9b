-- The dispatch notes of the "NovoND" report: issued in the period (inicio to fim), of a status
-- kind (0 on an AWB, 1 on a manifest, 2 pending, 3 to be shipped, 4 to be delivered, 5 to be
-- indemnified, 6 delivered, 7 every note not cancelled), of a company group (0 any), from and
-- to a tax id (with `*_todos` "S" every tax id of its root), airport and city, of an ND kind (0
-- ND, 1 minuta, 2 complement, 3 CTR, 4 CTA, 5 redelivery, 6 return; another value any), only
-- pre-issued ones ("S"), only those past their delivery deadline (1), without those carrying a
-- pending occurrence (1), and without those to SAO whose service has no confrete rule (1).
-- `reservado` is kept in the list of the report's parameters and read by nothing.
create function dbo.relatorio_novo_nd(
  tipo_status integer, inicio timestamp, fim timestamp, grupo integer,
  orig_cnpj varchar, orig_sigla varchar, cidade_orig varchar, orig_todos varchar,
  dest_cnpj varchar, dest_sigla varchar, cidade_dest varchar, dest_todos varchar,
  tipo_nd integer, somente_preemissao varchar, reservado varchar, fora_prazo integer,
  sem_ocorrencia_pendente integer, sem_confrete_sao integer)
returns table (cod_grupoempresa integer, sigla_grupoempresa varchar, numero_nd integer, data_emissao timestamp,
               status varchar, rem_nome varchar, rem_siglaaerea varchar, dest_nome varchar, dest_siglaaerea varchar,
               dest_cidade varchar, quant_tot_volume integer, quant_tot_pesotaxado numeric, valor_tot_frete_nd numeric,
               dt_limite_entrega timestamp, ext_data_entrega_realizada timestamp)
language plpgsql stable as $$
declare
  orig_c varchar := nullif(btrim(orig_cnpj), '');
  dest_c varchar := nullif(btrim(dest_cnpj), '');
begin
  return query
  select n.cod_grupoempresa, n.sigla_grupoempresa, n.numero_nd, n.data_emissao, n.status, n.rem_nome, n.rem_siglaaerea,
         n.dest_nome, n.dest_siglaaerea, n.dest_cidade, n.quant_tot_volume, n.quant_tot_pesotaxado, n.valor_tot_frete_nd,
         n.dt_limite_entrega, n.ext_data_entrega_realizada
    from dbo.nota_despacho n
   where n.data_emissao >= inicio and n.data_emissao <= fim
     and coalesce(n.status, '') <> 'C'
     and case tipo_status
           when 0 then n.status in ('A', 'T')
           when 1 then n.status = 'R'
           when 2 then n.status in ('X', 'S')
           when 3 then n.status = 'L'
           when 4 then n.status in ('A', 'T', 'R') and n.ext_data_entrega_realizada is null
           when 5 then n.status = 'Z'
           when 6 then n.status = 'E'
           else true
         end
     and (coalesce(grupo, 0) = 0 or n.cod_grupoempresa = grupo)
     and (orig_c is null or n.rem_cod_cnpj_cpf = orig_c
          or (orig_todos = 'S' and dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, left(orig_c, 8))))
     and (coalesce(btrim(orig_sigla), '') = '' or n.rem_siglaaerea = upper(btrim(orig_sigla)))
     and (coalesce(btrim(cidade_orig), '') = '' or upper(n.rem_cidade) = upper(btrim(cidade_orig)))
     and (dest_c is null or n.dest_cod_cnpj_cpf = dest_c
          or (dest_todos = 'S' and dbo.cnpj_da_raiz(n.dest_cod_cnpj_cpf, left(dest_c, 8))))
     and (coalesce(btrim(dest_sigla), '') = '' or n.dest_siglaaerea = upper(btrim(dest_sigla)))
     and (coalesce(btrim(cidade_dest), '') = '' or upper(n.dest_cidade) = upper(btrim(cidade_dest)))
     and case tipo_nd
           when 0 then n.tipo_nd_ctrc = 'N' and coalesce(n.status_carga, 'N') not in ('C', 'R', 'D')
           when 1 then n.tipo_nd_ctrc = 'M'
           when 2 then n.status_carga = 'C'
           when 3 then n.tipo_nd_ctrc = 'C'
           when 4 then n.tipo_nd_ctrc = 'T'
           when 5 then n.status_carga = 'R'
           when 6 then n.status_carga = 'D'
           else true
         end
     and (somente_preemissao <> 'S' or n.preemissao = 'S')
     and (fora_prazo <> 1 or n.dt_limite_entrega < coalesce(n.ext_data_entrega_realizada, localtimestamp))
     and (sem_ocorrencia_pendente <> 1
          or not exists (select 1 from dbo.romaneioitem i
                           join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
                          where r.tp_rol = 'O' and r.status in ('X', 'U') and i.tipo_doc = 'E'
                            and i.cod_grupoempresa_doc = n.cod_grupoempresa and i.num_doc = n.numero_nd::text))
     and (sem_confrete_sao <> 1 or n.dest_siglaaerea is distinct from 'SAO'
          or exists (select 1 from dbo.confrete_servico c where c.id_servico_aux = n.ext_id_servico))
   order by n.data_emissao, n.cod_grupoempresa, n.numero_nd;
end $$;

-- The dispatch notes of the daily issue report: issued from `inicio` to `fim` (whole days), of an
-- issuing company group (0 any), by a user (empty any) and the user's sector (0 any), of a
-- client (sender, recipient or third party; `todos` 1: any tax id of its root), of a tariff (its
-- kind "A", "R", "C" or "E", group and model: empty or 0 any), of a surcharge set (group and
-- model) and of a pick-up (group and number, 0 any).
create function dbo.relatorio_emissao_diaria(
  inicio date, fim date, cod_grupoempresa integer, usuario varchar, id_setor integer, cnpj varchar, todos integer,
  tipo_tarifa varchar, grupo_tarifa varchar, modelo_tarifa integer, grupo_generalidade varchar,
  modelo_generalidade integer, numero_coleta integer, grupo_coleta integer)
returns table (sigla_grupoempresa varchar, operador varchar, numero_nd integer, data_emissao timestamp,
               cif_fob varchar, rem_nome varchar, dest_nome varchar, rem_siglaaerea varchar, dest_siglaaerea varchar,
               tipo_tabela varchar, quant_tot_volume integer, quant_tot_pesotaxado numeric,
               valor_tot_nota_fiscal numeric, valor_tot_frete_nd numeric)
language plpgsql stable as $$
declare
  cliente varchar := nullif(btrim(cnpj), '');
  quem varchar := nullif(upper(btrim(usuario)), '');
begin
  return query
  select n.sigla_grupoempresa, n.operador, n.numero_nd, n.data_emissao, n.cif_fob, n.rem_nome, n.dest_nome,
         n.rem_siglaaerea, n.dest_siglaaerea, n.tipo_tabela, n.quant_tot_volume, n.quant_tot_pesotaxado,
         n.valor_tot_nota_fiscal, n.valor_tot_frete_nd
    from dbo.nota_despacho n
   where n.data_emissao >= inicio and n.data_emissao < fim + 1
     and coalesce(n.status, '') <> 'C'
     and (coalesce(relatorio_emissao_diaria.cod_grupoempresa, 0) = 0
          or n.cod_grupoempresa = relatorio_emissao_diaria.cod_grupoempresa)
     and (quem is null or upper(n.operador) = quem)
     and (coalesce(id_setor, 0) = 0
          or exists (select 1 from dbo.modulousua m where upper(m.usuario) = upper(n.operador) and m.idgrupo = id_setor))
     and (cliente is null
          or cliente in (n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf)
          or (todos = 1 and (dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, left(cliente, 8))
                             or dbo.cnpj_da_raiz(n.dest_cod_cnpj_cpf, left(cliente, 8))
                             or dbo.cnpj_da_raiz(n.ter_cod_cnpj_cpf, left(cliente, 8)))))
     and (coalesce(btrim(tipo_tarifa), '') = '' or n.tipo_tabela = btrim(tipo_tarifa))
     and (coalesce(btrim(grupo_tarifa), '') = ''
          or upper(btrim(grupo_tarifa)) = case n.tipo_tabela when 'A' then n.sig_grupoaerea when 'R' then n.sig_gruporodoviario
                                                              when 'C' then n.sig_grupocorreio when 'E' then n.sig_grupoexpressa end)
     and (coalesce(modelo_tarifa, 0) = 0
          or modelo_tarifa = case n.tipo_tabela when 'A' then n.mod_aerea when 'R' then n.mod_rodoviario
                                                when 'C' then n.mod_correio when 'E' then n.mod_expressa end)
     and (coalesce(btrim(grupo_generalidade), '') = '' or n.sig_grupogeneralidade = upper(btrim(grupo_generalidade)))
     and (coalesce(modelo_generalidade, 0) = 0 or n.mod_generalidade = modelo_generalidade)
     and (coalesce(numero_coleta, 0) = 0 or (n.cod_coleta = numero_coleta and n.cod_grupoempresa_coleta = grupo_coleta))
   order by n.sigla_grupoempresa, n.operador, n.data_emissao, n.numero_nd;
end $$;

-- What each operator of each company group issued from `inicio` to `fim` (whole days): the
-- dispatch notes (count, volumes, weight, freight), or, with `coletas`, the pick-up orders
-- (those not made at 05:00 by the nightly imports).
create function dbo.relatorio_emissao_operador(inicio date, fim date, coletas boolean default false)
returns table (sigla_grupoempresa varchar, operador varchar, quantidade bigint, volumes bigint, peso numeric,
               frete numeric)
language plpgsql stable as $$
begin
  if coletas then
    return query
    select g.sigla, c.usuario, count(*), coalesce(sum(c.volume_total), 0)::bigint, 0::numeric, 0::numeric
      from dbo.coleta c
      join dbo.grupoempresa g on g.codigo = c.cod_grupoempresa
     where c.data_hora_emissao >= inicio and c.data_hora_emissao < fim + 1
       and c.data_hora_emissao::time <> time '05:00'
     group by g.sigla, c.usuario
     order by g.sigla, c.usuario;
  else
    return query
    select n.sigla_grupoempresa, n.operador, count(*), coalesce(sum(n.quant_tot_volume), 0)::bigint,
           coalesce(sum(n.quant_tot_pesotaxado), 0), coalesce(sum(n.valor_tot_frete_nd), 0)
      from dbo.nota_despacho n
     where n.data_emissao >= inicio and n.data_emissao < fim + 1 and coalesce(n.status, '') <> 'C'
     group by n.sigla_grupoempresa, n.operador
     order by n.sigla_grupoempresa, n.operador;
  end if;
end $$;

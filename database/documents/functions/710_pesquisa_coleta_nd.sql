-- The notes of a pick-up with their check-in counts and CT-e, as the pick-up's notes lookup lists
-- them, and what it runs on them.

-- The volumes of the note counted at the warehouse check-in: the volumes of its NFs checked in
-- (0 while none was).
create function dbo.getvolconfnd(grp integer, nd integer)
returns bigint
language sql stable as $$
  select coalesce(sum(coalesce(d.qt_vol, 0)), 0)::bigint
    from dbo.coleta_danfe d
   where d.cod_grupoempresa_nd = $1 and d.numero_nd = $2
$$;

-- One row per note of the pick-up, with the pick-up's totals of volumes and counted volumes.
create function dbo.stored_view_pesquisa_coleta_nd_comp(cod_grupoempresa_coleta integer, cod_coleta integer)
returns table ("COD_GRUPOEMPRESA" integer, "NUMERO_ND" integer, "PREEMISSAO" varchar(1), "EXT_ID_SERVICO" integer,
               "REM_SIGLAAEREA" varchar(3), "DEST_SIGLAAEREA" varchar(3), "QUANT_TOT_PESOTAXADO" numeric(19,4),
               "QUANT_TOT_VOLUME" integer, "QtdeConferidaND" bigint, "CD_CTE" varchar(44), "REM_NOME" varchar(100),
               "DEST_NOME" varchar(100), "REM_CIDADE" varchar(50), "DEST_CIDADE" varchar(50),
               "Docto Fiscal" varchar(20), "xMotivo" varchar(255), ext_cod_ctrc integer, ext_cod_house varchar(20),
               "TotalVols" bigint, "TotalConferida" bigint)
language sql stable as $$
  with nds as (
    select n.cod_grupoempresa, n.numero_nd, n.preemissao, n.ext_id_servico, n.rem_siglaaerea, n.dest_siglaaerea,
           n.quant_tot_pesotaxado, n.quant_tot_volume, n.rem_nome, n.dest_nome, n.rem_cidade, n.dest_cidade,
           n.ext_cod_ctrc, n.ext_cod_house, dbo.getvolconfnd(n.cod_grupoempresa, n.numero_nd) as conferida
      from dbo.nota_despacho n
     where n.cod_grupoempresa_coleta = $1 and n.cod_coleta = $2)
  select n.cod_grupoempresa, n.numero_nd, n.preemissao, n.ext_id_servico, n.rem_siglaaerea, n.dest_siglaaerea,
         n.quant_tot_pesotaxado, n.quant_tot_volume, n.conferida, c.cd_cte, n.rem_nome, n.dest_nome, n.rem_cidade,
         n.dest_cidade, coalesce(n.ext_cod_ctrc::text, n.ext_cod_house)::varchar(20), c.cm_autorizacao,
         n.ext_cod_ctrc, n.ext_cod_house,
         (sum(coalesce(n.quant_tot_volume, 0)) over ())::bigint, (sum(n.conferida) over ())::bigint
    from nds n
    left join lateral dbo.getcteinfbynd(n.cod_grupoempresa, n.numero_nd) c on true
   order by n.cod_grupoempresa, n.numero_nd
$$;

-- The NF documents the pick-up's notes carry.
create function dbo.getqtdedoc_coleta(grp integer, col integer)
returns table (qtde bigint)
language sql stable as $$
  select count(*)
    from dbo.nota_despacho n
    join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
   where n.cod_grupoempresa_coleta = $1 and n.cod_coleta = $2
$$;

-- Prices a pre-issued note before it is printed and clears its pre-issue; other notes are left
-- as they are.
create function dbo.stored_calcula_nd_preemitida(grp integer, nd integer, usuario varchar, grp_usuario integer)
returns void
language plpgsql as $$
begin
  if not exists (select 1 from dbo.nota_despacho n
                  where n.cod_grupoempresa = grp and n.numero_nd = nd and n.preemissao = 'S') then
    return;
  end if;
  perform dbo.stored_servico_calcula_nd_ext(grp, nd);
  update dbo.nota_despacho n set preemissao = 'N'
   where n.cod_grupoempresa = grp and n.numero_nd = nd;
end $$;

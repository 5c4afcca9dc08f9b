-- The warehouse registers and corrections: NCM codes, unitizers with their totals and
-- invalidation, the invalidation of volume readings, the split of an ND and the CT-e search.

-- The id of the user bound to this session.
create function dbo.id_usuario_sessao()
returns integer
language sql stable as $$
  select m.id_usuario from dbo.modulousua m
   where upper(m.usuario) = upper(dbo.getusuariosessao())
   order by m.cod_grupoempresa limit 1
$$;

create function dbo.valida_codigo_ncm(tipo varchar, linha dbo.codigo_ncm)
returns dbo.codigo_ncm
language plpgsql as $$
begin
  if tipo <> 'E' then
    linha.cd_ncm := nullif(upper(btrim(linha.cd_ncm)), '');
    if linha.cd_ncm is null then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    end if;
    linha.tp_perigoso := coalesce(linha.tp_perigoso, false);
  end if;
  return linha;
end $$;

-- Inserts ('I'), changes ('A') or deletes ('E') an NCM code; the key of the row saved comes back
-- in ret_id_ncm.
create function dbo.stored_iae_ncm(tipo varchar(1), id_ncm integer, cd_ncm varchar(8), tp_perigoso boolean,
                                   session varchar(50) default null, acao_web varchar(1) default null,
                                   inout ret_id_ncm integer default null)
language plpgsql as $$
declare
  linha dbo.codigo_ncm;
begin
  if tipo is null or tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '(nulo)');
  end if;
  linha := dbo.valida_codigo_ncm(tipo, row(stored_iae_ncm.id_ncm, stored_iae_ncm.cd_ncm, stored_iae_ncm.tp_perigoso)::dbo.codigo_ncm);
  if tipo = 'I' then
    insert into dbo.codigo_ncm (cd_ncm, tp_perigoso) values (linha.cd_ncm, linha.tp_perigoso)
    returning codigo_ncm.id_ncm into ret_id_ncm;
    return;
  end if;
  if tipo = 'A' then
    update dbo.codigo_ncm n set cd_ncm = linha.cd_ncm, tp_perigoso = linha.tp_perigoso where n.id_ncm = linha.id_ncm;
  else
    delete from dbo.codigo_ncm n where n.id_ncm = linha.id_ncm;
  end if;
  if not found then
    raise exception 'NCM não cadastrado(a).';
  end if;
  ret_id_ncm := linha.id_ncm;
end $$;

-- The database's part of a unitizer's save: who and when it was included, changed or made
-- inactive (the screen sends these empty), a blank client as none.
create function dbo.valida_unitizador(tipo varchar, linha dbo.unitizador)
returns dbo.unitizador
language plpgsql as $$
declare
  antes dbo.unitizador;
begin
  if tipo = 'E' then
    return linha;
  end if;
  if linha.embalagem is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  linha.cliente := nullif(btrim(linha.cliente), '');
  linha.destino := nullif(upper(btrim(linha.destino)), '');
  select * into antes from dbo.unitizador u where u.id_unitizador = linha.id_unitizador;
  if tipo = 'I' then
    linha.dt_inclusao := localtimestamp(0);
    linha.id_usuario_inclusao := dbo.id_usuario_sessao();
  else
    linha.dt_inclusao := antes.dt_inclusao;
    linha.id_usuario_inclusao := antes.id_usuario_inclusao;
    linha.dt_alteracao := localtimestamp(0);
    linha.id_usuario_alteracao := dbo.id_usuario_sessao();
  end if;
  linha.cd_status := coalesce(antes.cd_status, 'ABERTO');
  linha.id_lacre := antes.id_lacre;
  if linha.tp_inativo and not coalesce(antes.tp_inativo, false) then
    linha.dt_inativa := localtimestamp(0);
    linha.id_usuario_inativa := dbo.id_usuario_sessao();
  elsif linha.tp_inativo then
    linha.dt_inativa := antes.dt_inativa;
    linha.id_usuario_inativa := antes.id_usuario_inativa;
  else
    linha.dt_inativa := null;
    linha.id_usuario_inativa := null;
  end if;
  return linha;
end $$;
-- The key of the unitizer saved comes back in ret_id_unitizador.
do $$ begin
  perform dbo.cria_stored_iae('dbo.unitizador', 'ret_id_unitizador', 'Unitizador',
                              array['sig_transportadora_rcc', 'awb_rcc', 'cod_grp_emp_rol', 'numero_seq_rol']);
end $$;

create function dbo.getembalagem(todas integer)
returns table (id_embalagem integer, ds_embalagem varchar(20))
language sql stable as $$
  select e.id_embalagem, e.ds_embalagem from dbo.embalagem e order by e.ds_embalagem
$$;

create function dbo.getrotas()
returns table (descricao varchar, codigo integer)
language plpgsql stable as $$
begin
  return query select r.descricao::varchar, r.codigo from dbo.rotas r order by r.descricao;
end $$;

-- What a unitizer carries, for its label: client, RCC or ROL, destination, route, carrier and
-- flight, the NDs and volumes in it and their real weight.
create function dbo.stored_unitizador_totalizador(id_unitizador integer)
returns table (cliente varchar, "RCC/ROL" varchar, destino varchar, rota varchar, "CIA/VIA" varchar,
               "VOO/HORARIO" varchar, qtdnd varchar, qtdvolsnd varchar, qtdvols varchar, pesoreal varchar)
language plpgsql stable as $$
begin
  return query
  select coalesce(c.nome, '')::varchar,
         coalesce(case when u.awb_rcc is not null then u.sig_transportadora_rcc || ' ' || u.awb_rcc
                       when u.numero_seq_rol is not null then u.cod_grp_emp_rol || '-' || u.numero_seq_rol end, '')::varchar,
         coalesce(u.destino, '')::varchar,
         coalesce((select r.descricao from dbo.rotas r where r.codigo = u.rota), '')::varchar,
         coalesce(u.sig_transportadora_rcc, '')::varchar, ''::varchar,
         count(distinct (i.cod_grupoempresa, i.numero_nd)) filter (where i.id is not null)::varchar,
         coalesce((select sum(n.quant_tot_volume) from dbo.nota_despacho n
                    where (n.cod_grupoempresa, n.numero_nd) in (select x.cod_grupoempresa, x.numero_nd from dbo.unitizador_item x
                                                                 where x.id_unitizador = u.id_unitizador and x.isvalid)), 0)::varchar,
         count(i.id)::varchar,
         replace(to_char(coalesce((select sum(n.quant_tot_pesoreal) from dbo.nota_despacho n
                    where (n.cod_grupoempresa, n.numero_nd) in (select x.cod_grupoempresa, x.numero_nd from dbo.unitizador_item x
                                                                 where x.id_unitizador = u.id_unitizador and x.isvalid)), 0),
                         'FM999999990.00'), '.', ',')::varchar
    from dbo.unitizador u
    left join dbo.cliente c on c.codigo_cnpj_cpf = u.cliente
    left join dbo.unitizador_item i on i.id_unitizador = u.id_unitizador and i.isvalid
   where u.id_unitizador = stored_unitizador_totalizador.id_unitizador
   group by u.id_unitizador, c.nome;
end $$;

-- The bar code of a unitizer: U, destination, id in six digits (all of a longer one), U.
create function dbo.codigo_unitizador(destino varchar, id integer)
returns varchar
language sql immutable as $$
  select 'U' || coalesce($1, '') || lpad($2::text, 6, '0') || 'U'
$$;

-- The unitized volumes of an ND, with the state of each reading.
create function dbo.getndinvalida_unitizador(cod_grupoempresa integer, numero_nd integer)
returns table (seleciona boolean, serial varchar(40), "NUMERO_ND" integer, "COD_GRUPOEMPRESA" integer,
               "STATUS_CONFERÊNCIA" varchar(12), id_unitizador integer, rem_nome varchar(100), status_nd varchar(1))
language sql stable as $$
  select false, i.serial, i.numero_nd, i.cod_grupoempresa,
         (case when i.isvalid then 'VÁLIDA' else 'INVALIDADA' end)::varchar(12), i.id_unitizador, n.rem_nome, n.status
    from dbo.unitizador_item i
    left join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
   where i.cod_grupoempresa = $1 and i.numero_nd = $2
   order by i.serial
$$;

-- The unitizers on the cargo list of an AWB, or on a manifest.
create function dbo.getinvalida_unitizador_rcc(sig_transportadora varchar(3), awb varchar(20))
returns table (seleciona boolean, serial varchar(40), "NUMERO_ND" integer, "COD_GRUPOEMPRESA" integer,
               "STATUS_CONFERÊNCIA" varchar(12), id_unitizador integer)
language sql stable as $$
  select false, dbo.codigo_unitizador(u.destino, u.id_unitizador)::varchar(40), null::integer, null::integer,
         'VÁLIDA'::varchar(12), u.id_unitizador
    from dbo.unitizador u
   where u.sig_transportadora_rcc = upper(btrim($1)) and u.awb_rcc = btrim($2)
   order by u.id_unitizador
$$;

create function dbo.getinvalida_unitizador_rol(cod_grp_emp_origem integer, numero_seq integer)
returns table (seleciona boolean, serial varchar(40), "NUMERO_ND" integer, "COD_GRUPOEMPRESA" integer,
               "STATUS_CONFERÊNCIA" varchar(12), id_unitizador integer)
language sql stable as $$
  select false, dbo.codigo_unitizador(u.destino, u.id_unitizador)::varchar(40), null::integer, null::integer,
         'VÁLIDA'::varchar(12), u.id_unitizador
    from dbo.unitizador u
   where u.cod_grp_emp_rol = $1 and u.numero_seq_rol = $2
   order by u.id_unitizador
$$;

-- Invalidates a reading: a volume's code takes the volume out of its unitizer; a unitizer's code
-- takes the unitizer off its RCC or ROL.
create function dbo.stored_invalida_unitizador(codbar varchar(255), numero_nd integer, cod_grupoempresa integer,
                                               inout ret_msg varchar(255))
language plpgsql as $$
declare
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  ret_msg := '';
  if codbar ~ '^U[A-Z]{0,3}[0-9]{6,}U$' then
    update dbo.unitizador u set sig_transportadora_rcc = null, awb_rcc = null, cod_grp_emp_rol = null, numero_seq_rol = null
     where u.id_unitizador = substring(codbar from '([0-9]+)U$')::integer;
    if not found then
      ret_msg := 'Unitizador ' || codbar || ' não cadastrado.';
    end if;
    return;
  end if;
  update dbo.unitizador_item i set isvalid = false, dt_invalidacao = localtimestamp(0), resp_invalidacao = usuario
   where i.serial = codbar and i.numero_nd = stored_invalida_unitizador.numero_nd
     and i.cod_grupoempresa = stored_invalida_unitizador.cod_grupoempresa and i.isvalid;
  if not found then
    ret_msg := 'Volume ' || coalesce(codbar, '') || ' não está em unitizador ou já foi invalidado.';
  end if;
end $$;

-- The volume readings of an ND.
create function dbo.getndinvalida(cod_grupoempresa integer, numero_nd integer)
returns table (seleciona boolean, serial varchar(40), "NUMERO_ND" integer, "COD_GRUPOEMPRESA" integer,
               "STATUS_CONFERÊNCIA" varchar(12), dt_leitura timestamp, resp_leitura varchar(10), rem_nome varchar(100),
               status_nd varchar(1))
language sql stable as $$
  select false, v.serial, v.numero_nd, v.cod_grupoempresa,
         (case when v.isvalid then 'VÁLIDA' else 'INVALIDADA' end)::varchar(12), v.dt_leitura, v.resp_leitura,
         n.rem_nome, n.status
    from dbo.volume_leitura v
    left join dbo.nota_despacho n on n.cod_grupoempresa = v.cod_grupoempresa and n.numero_nd = v.numero_nd
   where v.cod_grupoempresa = $1 and v.numero_nd = $2
   order by v.serial, v.dt_leitura
$$;

-- The cubing-machine sheet's procedure, in the one mode the warehouse uses: the invalidation of a
-- volume reading of an ND (`tp_invalidar`). A reading already invalidated is refused.
create function dbo.stored_planilha_maquina_cubagem(ini varchar(10), fim varchar(10), matricula varchar(11),
                                                    codbar varchar(255), dt_inventario varchar(10), tp_invalidar boolean,
                                                    session varchar(20), inout ret_msg varchar(255), numero_nd integer,
                                                    cod_grupoempresa integer)
language plpgsql as $$
begin
  ret_msg := '';
  if not coalesce(tp_invalidar, false) then
    ret_msg := 'A planilha da máquina de cubagem não está disponível nesta versão.';
    return;
  end if;
  update dbo.volume_leitura v set isvalid = false, dt_invalidacao = localtimestamp(0),
                                  resp_invalidacao = left(dbo.getusuariosessao(), 10)
   where v.serial = codbar and v.numero_nd = stored_planilha_maquina_cubagem.numero_nd
     and v.cod_grupoempresa = stored_planilha_maquina_cubagem.cod_grupoempresa and v.isvalid;
  if not found then
    ret_msg := 'Leitura ' || coalesce(codbar, '') || ' já invalidada ou inexistente.';
  end if;
end $$;

-- The NFs of an ND, for its split.
create function dbo.getnddesmembrar(grp integer, nd integer)
returns table (selecionar boolean, nf varchar(9), data_notafiscal date, valor_notafiscal numeric(19,4), qt_volumes integer,
               cd_danfe varchar(44))
language sql stable as $$
  select false, f.numero_notafiscal, f.data_notafiscal, f.valor_notafiscal, f.qt_volumes, f.cd_danfe
    from dbo.nota_despacho_notafiscal f
   where f.cod_grupoempresa = $1 and f.numero_nd = $2
   order by f.sequencia_notafiscal
$$;

-- Totals of an ND's NF rows, and the freight set back to not calculated.
create function dbo.totaliza_nfs_nd(grp integer, nd integer)
returns void
language sql as $$
  update dbo.nota_despacho n
     set valor_tot_nota_fiscal = coalesce(t.valor, 0), qt_tot_nota_fiscal = t.quantidade,
         quant_tot_volume = t.volumes, valor_tot_frete_nd = null
    from (select coalesce(sum(f.valor_notafiscal), 0) as valor, count(*)::integer as quantidade,
                 coalesce(sum(f.qt_volumes), 0)::integer as volumes
            from dbo.nota_despacho_notafiscal f where f.cod_grupoempresa = $1 and f.numero_nd = $2) t
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- Moves the NFs listed in the session table #desmembrarnd, with their cubage, from an ND to
-- another (0 and 0: a new one, a copy of the header): both NDs' totals are recomputed and their
-- freight left to be calculated again. An invoiced, converted or CT-e ND is refused, and so is
-- a split that would empty the ND.
create function dbo.stored_desmembrar_nd(cod_grupoempresa integer, numero_nd integer,
                                         inout cod_grupoempresa_desmembrada integer, inout numero_nd_desmembrada integer,
                                         inout ret_msg varchar(255))
language plpgsql as $$
declare
  grp integer := stored_desmembrar_nd.cod_grupoempresa;
  nd integer := stored_desmembrar_nd.numero_nd;
  destino_grp integer := coalesce(cod_grupoempresa_desmembrada, 0);
  destino_nd integer := coalesce(numero_nd_desmembrada, 0);
  origem dbo.nota_despacho;
  nfs varchar[];
  sequencia integer;
  linha jsonb;
begin
  ret_msg := '';
  select * into origem from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd for update;
  if not found then
    ret_msg := 'ND ' || grp || '-' || nd || ' não cadastrada.';
    return;
  end if;
  ret_msg := dbo.recusa_alteracao_servico_nd(grp, nd);
  if ret_msg <> '' then
    ret_msg := replace(ret_msg, 'o serviço não pode ser alterado', 'não pode ser desmembrada');
    return;
  end if;
  if to_regclass('pg_temp.desmembrarnd') is null then
    ret_msg := 'Informe alguma NF a ser desmembrada!';
    return;
  end if;
  execute format('select array_agg(distinct btrim(d.nf)) from %I.%I d', 'pg_temp', 'desmembrarnd') into nfs;
  if nfs is null then
    ret_msg := 'Informe alguma NF a ser desmembrada!';
    return;
  end if;
  if not exists (select 1 from dbo.nota_despacho_notafiscal f
                  where f.cod_grupoempresa = grp and f.numero_nd = nd and not (f.numero_notafiscal = any (nfs))) then
    ret_msg := 'Não é possível desmembrar todas as NF''s!';
    return;
  end if;
  if destino_nd = 0 then
    linha := to_jsonb(origem) - 'numero_nd' - 'ext_cod_ctrc' - 'ext_cod_house' - 'ext_cod_fatura' - 'status_transacao'
             || jsonb_build_object('cod_grupoempresa', case when destino_grp = 0 then grp else destino_grp end,
                                   'num_grupo_origem', grp, 'num_nd_origem', nd);
    select r.retornagrupo, r.retornanumero_nd into destino_grp, destino_nd from dbo.stored_iae_nota_despacho('I', linha) r;
    perform dbo.stored_iae_nota_despacho_transacao(destino_grp, destino_nd, 'OK');
  else
    if destino_grp = 0 then
      destino_grp := grp;
    end if;
    if destino_grp = grp and destino_nd = nd then
      ret_msg := 'A ND desmembrada deve ser outra.';
      return;
    end if;
    perform 1 from dbo.nota_despacho n where n.cod_grupoempresa = destino_grp and n.numero_nd = destino_nd for update;
    if not found then
      ret_msg := 'ND ' || destino_grp || '-' || destino_nd || ' não cadastrada.';
      return;
    end if;
    ret_msg := dbo.recusa_alteracao_servico_nd(destino_grp, destino_nd);
    if ret_msg <> '' then
      ret_msg := replace(ret_msg, 'o serviço não pode ser alterado', 'não pode receber NFs');
      return;
    end if;
  end if;
  select coalesce(max(f.sequencia_notafiscal), 0) into sequencia from dbo.nota_despacho_notafiscal f
   where f.cod_grupoempresa = destino_grp and f.numero_nd = destino_nd;
  update dbo.nota_despacho_notafiscal f
     set cod_grupoempresa = destino_grp, numero_nd = destino_nd, sequencia_notafiscal = sequencia + m.ordem
    from (select x.sequencia_notafiscal, row_number() over (order by x.sequencia_notafiscal) as ordem
            from dbo.nota_despacho_notafiscal x
           where x.cod_grupoempresa = grp and x.numero_nd = nd and x.numero_notafiscal = any (nfs)) m
   where f.cod_grupoempresa = grp and f.numero_nd = nd and f.sequencia_notafiscal = m.sequencia_notafiscal;
  update dbo.operacao_cubagem o set cod_grupoempresa = destino_grp, numero_nd = destino_nd
   where o.cod_grupoempresa = grp and o.numero_nd = nd and o.numero_notafiscal = any (nfs);
  update nfe.tbdimportanfecub c set cod_grupoempresa = destino_grp, numero_nd = destino_nd
   where c.cod_grupoempresa = grp and c.numero_nd = nd
     and c.cd_danfe in (select f.cd_danfe from dbo.nota_despacho_notafiscal f
                         where f.cod_grupoempresa = destino_grp and f.numero_nd = destino_nd);
  update dbo.coleta_danfe d set cod_grupoempresa_nd = destino_grp, numero_nd = destino_nd
   where d.cod_grupoempresa_nd = grp and d.numero_nd = nd
     and d.cd_chaveacesso in (select f.cd_danfe from dbo.nota_despacho_notafiscal f
                               where f.cod_grupoempresa = destino_grp and f.numero_nd = destino_nd);
  perform dbo.totaliza_nfs_nd(grp, nd);
  perform dbo.totaliza_nfs_nd(destino_grp, destino_nd);
  cod_grupoempresa_desmembrada := destino_grp;
  numero_nd_desmembrada := destino_nd;
end $$;

-- The CT-e search by number, company group, payer or sender (null or empty filters do not
-- restrict), with the ND of each CT-e.
create index if not exists cte_numero on dbo.cte (ltrim(substr(cd_cte, 26, 9), '0'));
create function dbo.stored_pesquisa_cte(cod_grupoempresacte integer, num_cte varchar(7), cnpj_pagador varchar(14),
                                        cnpj_remetente varchar(14), session varchar(20) default null)
returns table (nr_cte varchar(9), "dt_EmissaoCTe" timestamp, "SIGLA_GRUPOEMPRESA" varchar(3), "REM_NOME" varchar(100),
               "REM_COD_CNPJ_CPF" varchar(14), "PAGADOR_FRETE" varchar(14), "PAGADOR_FRETE_NOME" varchar(100),
               "COD_GRUPOEMPRESA" integer, "NUMERO_ND" integer, "VALOR_TOT_NOTA_FISCAL" numeric(19,4),
               "DATA_EMISSAO" timestamp, "EXT_DATA_ENTREGA_REALIZADA" timestamp, "EXT_RECEBEDOR" varchar(20),
               "REM_SIGLAAEREA" varchar(3), "DEST_SIGLAAEREA" varchar(3), rem_cidade varchar(50), rem_estado varchar(2),
               dest_cidade varchar(50), dest_estado varchar(2), rem_endereco varchar(40), dest_endereco varchar(40),
               dest_nome varchar(100), dest_cod_cnpj_cpf varchar(14), valor_tot_frete_nd numeric(19,4),
               quant_tot_pesotaxado numeric(19,4), ds_servico varchar(100), "NOTAS" text, ter_nome varchar(100),
               ter_cod_cnpj_cpf varchar(14), cif_fob varchar(1), status integer)
language plpgsql stable as $$
declare
  numero text := nullif(ltrim(btrim(num_cte), '0'), '');
  do_pagador text := nullif(btrim(cnpj_pagador), '');
  do_remetente text := nullif(btrim(cnpj_remetente), '');
begin
  -- Planned for the filters given (a number searched takes its index, empty filters drop out).
  return query execute
'  select substr(c.cd_cte, 26, 9)::varchar(9), c.dt_emissao, g.sigla, n.rem_nome, n.rem_cod_cnpj_cpf,
         p.cnpj::varchar(14), (select cl.nome from dbo.cliente cl where cl.codigo_cnpj_cpf = p.cnpj)::varchar(100),
         n.cod_grupoempresa, n.numero_nd, n.valor_tot_nota_fiscal, n.data_emissao, n.ext_data_entrega_realizada,
         n.ext_recebedor, n.rem_siglaaerea, n.dest_siglaaerea, n.rem_cidade, n.rem_estado, n.dest_cidade, n.dest_estado,
         n.rem_endereco, n.dest_endereco, n.dest_nome, n.dest_cod_cnpj_cpf, n.valor_tot_frete_nd, n.quant_tot_pesotaxado,
         (select s.ds_servico from dbo.servico s where s.id_servico = n.ext_id_servico)::varchar(100),
         dbo.texto_nfs_nd(n.cod_grupoempresa, n.numero_nd), n.ter_nome, n.ter_cod_cnpj_cpf, n.cif_fob::varchar(1), c.status
    from dbo.cte c
    join dbo.nota_despacho n on n.cod_grupoempresa = c.cod_grupoempresa and n.numero_nd = c.numero_nd
    join dbo.grupoempresa g on g.codigo = c.cod_grupoempresa
    cross join lateral (select case n.cif_fob when ''C'' then n.rem_cod_cnpj_cpf when ''F'' then n.dest_cod_cnpj_cpf
                                              when ''T'' then n.ter_cod_cnpj_cpf end as cnpj) p
   where ($1 is null or c.cod_grupoempresa = $1)
     and ($2 is null or ltrim(substr(c.cd_cte, 26, 9), ''0'') = $2)
     and ($3 is null or p.cnpj = $3)
     and ($4 is null or n.rem_cod_cnpj_cpf = $4)
   order by c.dt_emissao desc
   limit 5000'
    using cod_grupoempresacte, numero, do_pagador, do_remetente;
end $$;

-- The two spreadsheets of a unitizer: its volumes one per row, and the identification slip of
-- its NDs (requested through the report catalogue with the period and the unitizer).
create function dbo.stored_planilha_unitizador(dt_ini date, dt_fim date, id_unitizador integer)
returns table ("Unitizador" varchar, "Embalagem" varchar, "Destino" varchar, "Volume" varchar, "Grupo" integer,
               "ND" integer, "Remetente" varchar, "Destinatário" varchar, "Incluído em" timestamp)
language sql stable as $$
  select dbo.codigo_unitizador(u.destino, u.id_unitizador), e.ds_embalagem::varchar, u.destino::varchar, i.serial::varchar,
         i.cod_grupoempresa, i.numero_nd, n.rem_nome::varchar, n.dest_nome::varchar, i.dt_inclusao
    from dbo.unitizador u
    join dbo.unitizador_item i on i.id_unitizador = u.id_unitizador and i.isvalid
    left join dbo.embalagem e on e.id_embalagem = u.embalagem
    left join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
   where u.id_unitizador = $3
   order by i.cod_grupoempresa, i.numero_nd, i.serial
$$;

create function dbo.stored_planilha_bordero_unitizador(dt_ini date, dt_fim date, id_unitizador integer)
returns table ("Unitizador" varchar, "Grupo" integer, "ND" integer, "Remetente" varchar, "Destinatário" varchar,
               "Destino" varchar, "Volumes no Unitizador" bigint, "Volumes da ND" integer, "Peso Real" numeric(19,4))
language sql stable as $$
  select dbo.codigo_unitizador(u.destino, u.id_unitizador), i.cod_grupoempresa, i.numero_nd, n.rem_nome::varchar,
         n.dest_nome::varchar, n.dest_siglaaerea::varchar, count(*), n.quant_tot_volume, n.quant_tot_pesoreal
    from dbo.unitizador u
    join dbo.unitizador_item i on i.id_unitizador = u.id_unitizador and i.isvalid
    left join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
   where u.id_unitizador = $3
   group by u.destino, u.id_unitizador, i.cod_grupoempresa, i.numero_nd, n.rem_nome, n.dest_nome, n.dest_siglaaerea,
            n.quant_tot_volume, n.quant_tot_pesoreal
   order by i.cod_grupoempresa, i.numero_nd
$$;

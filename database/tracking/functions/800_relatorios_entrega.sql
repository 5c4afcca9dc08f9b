-- The delivery and occurrence reports.

-- STORED_FK_MODELOUSUA: whether a user exists ("SIM" or "NÃO") in the company group, or in any
-- group for group 0, with the name of the first one found.
create function dbo.stored_fk_modelousua(usuario varchar, cod_grupoempresa integer, out retorna varchar(3),
                                         out retnome varchar(60))
language sql stable as $$
  select dbo.simnao(u.usuario is not null), u.nome
    from (select 1) um
    left join lateral (select m.usuario, m.nome from dbo.modulousua m
                        where upper(m.usuario) = upper(btrim($1))
                          and (coalesce($2, 0) = 0 or m.cod_grupoempresa = $2)
                        order by m.cod_grupoempresa limit 1) u on true
$$;

-- The NDs of a sender's company root (the first 8 characters of its tax id) issued within a
-- period of whole days, found through the sender and issue index.
create function dbo.nds_raiz_remetente(raiz varchar, dt_inicio date, dt_fim date)
returns setof dbo.nota_despacho
language sql stable as $$
  select n.*
    from dbo.nota_despacho n
   where dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, left(btrim($1), 8))
     and n.data_emissao >= $2 and n.data_emissao < $3 + 1
$$;

-- Delivery follow-up of a customer root: its NDs of the period with their AWB when there is one,
-- from the origin given (any when empty), leaving out NDs numbered 100 or below, cancelled,
-- without volumes, of kinds "T" and "M" and pre-issued ones.
create function dbo.relatorio_acompanhamento_entrega(raiz varchar, origem varchar, dt_inicio date, dt_fim date)
returns table (dest_siglaaerea varchar(3), dest_nome varchar(100), tipo_nd_ctrc varchar(1), data_emissao timestamp,
               ext_data_entrega_realizada timestamp, status varchar(1), cod_grupoempresa integer, numero_nd integer,
               ext_recebedor varchar(20), dest_cidade varchar(50), quant_tot_volume integer,
               emergencia_valor numeric(19,4), rem_cod_cnpj_cpf varchar(14), rem_siglaaerea varchar(3),
               awb varchar(20), sig_transportadora varchar(3), qtdevolumes integer, peso_taxado numeric(19,4),
               sig_destino varchar(3), ocorr integer)
language sql stable as $$
  select n.dest_siglaaerea, n.dest_nome, n.tipo_nd_ctrc, n.data_emissao, n.ext_data_entrega_realizada, n.status,
         n.cod_grupoempresa, n.numero_nd, n.ext_recebedor, n.dest_cidade, n.quant_tot_volume, n.emergencia_valor,
         n.rem_cod_cnpj_cpf, n.rem_siglaaerea, a.awb, a.sig_transportadora, a.qtdevolumes, a.peso_taxado, a.sig_destino,
         dbo.possueocorrencia('E', n.sigla_grupoempresa, n.cod_grupoempresa, n.numero_nd::varchar)
    from dbo.nds_raiz_remetente($1, $3, $4) n
    left join dbo.awb a on a.sig_transportadora = n.ext_sigtransportadora_awb and a.awb = n.ext_cod_awb
   where (coalesce(btrim($2), '') = '' or n.rem_siglaaerea = upper(btrim($2)))
     and n.numero_nd > 100
     and coalesce(n.status, '') <> 'C'
     and n.quant_tot_volume > 0
     and coalesce(n.tipo_nd_ctrc, '') not in ('T', 'M')
     and coalesce(n.preemissao, '') <> 'S'
   order by n.dest_siglaaerea, n.cod_grupoempresa, n.numero_nd
$$;

-- Deliveries of a customer root on one day from one origin (any when empty); cancelled NDs and
-- those of kinds "T" and "M" are left out.
create function dbo.relatorio_entrega_cliente(raiz varchar, origem varchar, dia date)
returns table (dest_siglaaerea varchar(3), dest_nome varchar(100), tipo_nd_ctrc varchar(1), data_emissao timestamp,
               ext_data_entrega_realizada timestamp, observacao varchar(1000), cod_grupoempresa integer,
               numero_nd integer, ext_recebedor varchar(20), quant_tot_volume integer, emergencia_valor numeric(19,4),
               rem_cod_cnpj_cpf varchar(14), rem_siglaaerea varchar(3), status varchar(1), awb varchar(20),
               sig_transportadora varchar(3), qtdevolumes integer, peso_taxado numeric(19,4))
language sql stable as $$
  select n.dest_siglaaerea, n.dest_nome, n.tipo_nd_ctrc, n.data_emissao, n.ext_data_entrega_realizada, n.observacao,
         n.cod_grupoempresa, n.numero_nd, n.ext_recebedor, n.quant_tot_volume, n.emergencia_valor, n.rem_cod_cnpj_cpf,
         n.rem_siglaaerea, n.status, a.awb, a.sig_transportadora, a.qtdevolumes, a.peso_taxado
    from dbo.nds_raiz_remetente($1, $3, $3) n
    left join dbo.awb a on a.sig_transportadora = n.ext_sigtransportadora_awb and a.awb = n.ext_cod_awb
   where (coalesce(btrim($2), '') = '' or n.rem_siglaaerea = upper(btrim($2)))
     and coalesce(n.status, '') <> 'C'
     and coalesce(n.tipo_nd_ctrc, '') not in ('T', 'M')
$$;

-- Return cargo of a customer root in a period: its NDs carrying cargo status "E", each with the
-- ND it returns (named by num_grupo_origem and num_nd_origem) when that exists.
create function dbo.relatorio_carga_retorno(raiz varchar, dt_inicio date, dt_fim date)
returns table (cod_grupoempresa integer, numero_nd integer, data_emissao timestamp, dest_nome varchar(100),
               dest_cidade varchar(50), cod_grupoempresa_retorno integer, numero_nd_retorno integer,
               data_emissao_retorno timestamp, rem_cod_cnpj_cpf varchar(14), dest_siglaaerea varchar(3),
               status_carga varchar(1), num_grupo_origem integer, num_nd_origem integer, status varchar(1))
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, n.data_emissao, n.dest_nome, n.dest_cidade, o.cod_grupoempresa, o.numero_nd,
         o.data_emissao, n.rem_cod_cnpj_cpf, n.dest_siglaaerea, n.status_carga, n.num_grupo_origem, n.num_nd_origem,
         n.status
    from dbo.nds_raiz_remetente($1, $2, $3) n
    left join dbo.nota_despacho o on o.cod_grupoempresa = n.num_grupo_origem and o.numero_nd = n.num_nd_origem
   where coalesce(n.status, '') <> 'C' and n.status_carga = 'E'
   order by n.cod_grupoempresa, n.numero_nd
$$;

-- Pending deliveries: NDs neither delivered nor cancelled nor pre-issued, from the origin given
-- (any when empty), of the sender root given (or of every other sender with `exceto` "S"), in the
-- cargo kinds asked:
--   geral "S": conventional cargo with an agreed deadline, conventional cargo with emergency and
--   express cargo; geral "N": express cargo or cargo with emergency; convencional "S":
--   conventional cargo without emergency; expressa "S": express cargo; prazo_acordado "S":
--   conventional cargo with an agreed deadline. Express is the express tariff table; the agreed
--   deadline the ND's ideal term.
-- No dispatch note is marked as staggered cargo (only the routes' deadlines keep a staggered
-- term), so `escalonada` "S" alone lists nothing.
create function dbo.relatorio_pendencia_entrega(origem varchar, geral varchar, cnpj varchar, convencional varchar,
                                                escalonada varchar, expressa varchar, prazo_acordado varchar,
                                                exceto varchar)
returns table (cod_grupoempresa integer, numero_nd integer, data_emissao timestamp, rem_siglaaerea varchar(3),
               rem_cod_cnpj_cpf varchar(14), rem_nome varchar(100), dest_siglaaerea varchar(3),
               dest_nome varchar(100), dest_cidade varchar(50), quant_tot_volume integer, prazo_ideal integer,
               modal varchar(30), ext_cod_awb varchar(20), ocorr integer)
language sql stable as $$
  with pendentes as (
    select n.*, coalesce(n.tipo_tabela, '') = 'E' as e_expressa, coalesce(n.emergencia_valor, 0) > 0 as com_emergencia,
           coalesce(n.prazo_ideal, 0) > 0 as com_prazo
      from dbo.nota_despacho n
     where coalesce(n.status, '') not in ('C', 'E') and n.ext_data_entrega_realizada is null
       and coalesce(n.preemissao, '') <> 'S'
       and (coalesce(btrim($1), '') = '' or n.rem_siglaaerea = upper(btrim($1)))
       and (coalesce(btrim($3), '') = ''
            or dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, left(btrim($3), 8)) = (coalesce($8, 'N') <> 'S'))
  )
  select p.cod_grupoempresa, p.numero_nd, p.data_emissao, p.rem_siglaaerea, p.rem_cod_cnpj_cpf, p.rem_nome,
         p.dest_siglaaerea, p.dest_nome, p.dest_cidade, p.quant_tot_volume, p.prazo_ideal,
         (case when p.e_expressa then 'EXPRESSA' when p.com_emergencia then 'CONVENCIONAL C/ EMERGÊNCIA'
               when p.com_prazo then 'CONVENCIONAL C/ PRAZO ACORDADO' else 'CONVENCIONAL' end)::varchar(30),
         p.ext_cod_awb, dbo.possueocorrencia('E', p.sigla_grupoempresa, p.cod_grupoempresa, p.numero_nd::varchar)
    from pendentes p
   where ($2 = 'S' and (p.e_expressa or p.com_emergencia or p.com_prazo))
      or ($2 = 'N' and (p.e_expressa or p.com_emergencia))
      or ($4 = 'S' and not p.e_expressa and not p.com_emergencia)
      or ($6 = 'S' and p.e_expressa)
      or ($7 = 'S' and not p.e_expressa and p.com_prazo)
   order by p.rem_siglaaerea, p.dest_siglaaerea, p.data_emissao, p.cod_grupoempresa, p.numero_nd
$$;

-- Who asks for a report: the user bound to this backend, else the user a web session was opened
-- for (the report service runs the report on its own connection with the request's session);
-- no row for neither.
create function dbo.quem_pede_relatorio(sessao varchar, out cod_grupoempresa integer, out usuario varchar)
returns setof record
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select i.cod_grupoempresa, i.usuario from dbo.identidade_sessao() i
  union all
  select s.cod_grupoempresa, upper(s.username)::varchar
    from dbo.internet_session s
   where not exists (select 1 from dbo.identidade_sessao())
     and coalesce(sessao, '') <> '' and s.session_id = dbo.hash_sessao_web(sessao)
  limit 1
$$;

-- The company group an occurrence report is kept to: the asker's own when he holds "Visualiza
-- Apenas Filial do Usuário", else the group asked (0 any). Nobody asking is refused, unless the
-- session is the owner's or an administrator's.
create function dbo.grupo_relatorio_ocorrencias(sessao varchar, pedido integer)
returns integer
language plpgsql stable as $$
declare
  quem record;
begin
  select * into quem from dbo.quem_pede_relatorio(sessao);
  if quem.usuario is null then
    if not dbo.sessao_privilegiada() then
      raise exception 'Sessão sem usuário autenticado: entre no sistema novamente.' using errcode = '28000';
    end if;
    return coalesce(pedido, 0);
  end if;
  if dbo.getacessonivelmenu(quem.cod_grupoempresa, quem.usuario, 'Operacional', 'Sac', 'Relatório de Ocorrências',
                            'Visualiza Apenas Filial do Usuário') = 'S' then
    return quem.cod_grupoempresa;
  end if;
  return coalesce(pedido, 0);
end $$;

-- STORED_RELATORIO_PENDENCIA: the occurrence records opened in a period, one row per document,
-- by status ("X" pending, urgent ones too; "E" resolved; "S" suspended; empty any), the user who
-- opened them, the document's payer, the department responsible for the code (0 any), the
-- record's company group (0 any; see dbo.grupo_relatorio_ocorrencias), the kind of document
-- ("A", "C", "E", empty any); with `apenas_ultima_ocorrencia` "S" only each document's newest
-- record; with `excetuar_mnt` "S" NDs of the maintenance, billing and pouch services (MNT, FAT,
-- MAL) are left out. `sessao` is the web session of a request of the report service.
create function dbo.stored_relatorio_pendencia(status varchar, dt_inicio date, dt_fim date, usuario varchar,
                                               cnpj_pagador varchar, id_korvgrupo integer, filial integer,
                                               listar_apenas varchar, apenas_ultima_ocorrencia varchar,
                                               excetuar_mnt varchar, sessao varchar default null)
returns table (cod_grp_emp_origem integer, numero_seq integer, status_ocorrencia varchar(1), situacao varchar(10),
               emissao timestamp, usuario_abertura varchar(10), tipo_doc varchar(1), cod_grupoempresa_doc integer,
               num_doc varchar(20), sigla_origem varchar(3), sigla_destino varchar(3), codigo_ocorr varchar(2),
               texto_ocorrencia varchar, setor varchar, cnpj_pagador_doc varchar(14), nome_pagador varchar(100),
               rem_dest varchar(40), destinatario varchar(40), dh_baixa timestamp)
language plpgsql stable as $$
declare
  grupo_visivel constant integer := dbo.grupo_relatorio_ocorrencias(sessao, filial);
begin
  return query
  with registros as (
    select r.cod_grp_emp_origem, r.numero_seq, r.status, r.emissao, r.usuario, r.dh_baixa, i.tipo_doc,
           i.cod_grupoempresa_doc, i.num_doc, i.sigla_origem, i.sigla_destino, i.codigo_ocorr, i.rem_dest,
           i.destinatario, c.texto, k.grupo as setor, p.cnpj, p.nome,
           row_number() over (partition by i.tipo_doc, case when i.tipo_doc = 'A' then i.sigla_origem end,
                                           case when i.tipo_doc <> 'A' then i.cod_grupoempresa_doc end, i.num_doc
                              order by r.emissao desc, r.numero_seq desc) as ordem
      from dbo.romaneio r
      join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
      left join dbo.codocorrencia c on c.codigo = i.codigo_ocorr
      left join dbo.korvgrupo k on k.idgrupo = c.id_korvgrupo
      left join lateral dbo.ocorrencia_pagador_documento(i.tipo_doc, i.cod_grupoempresa_doc, i.num_doc) p on true
     where r.tp_rol = 'O'
       and r.emissao >= stored_relatorio_pendencia.dt_inicio and r.emissao < stored_relatorio_pendencia.dt_fim + 1
       and (coalesce(btrim(stored_relatorio_pendencia.status), '') = ''
            or r.status = upper(btrim(stored_relatorio_pendencia.status))
            or (upper(btrim(stored_relatorio_pendencia.status)) = 'X' and r.status = 'U'))
       and (coalesce(btrim(stored_relatorio_pendencia.usuario), '') = ''
            or upper(r.usuario) = upper(btrim(stored_relatorio_pendencia.usuario)))
       and (coalesce(stored_relatorio_pendencia.id_korvgrupo, 0) = 0 or c.id_korvgrupo = stored_relatorio_pendencia.id_korvgrupo)
       and (grupo_visivel = 0 or r.cod_grp_emp_origem = grupo_visivel)
       and (coalesce(btrim(stored_relatorio_pendencia.cnpj_pagador), '') = ''
            or p.cnpj = btrim(stored_relatorio_pendencia.cnpj_pagador))
       and (coalesce(btrim(listar_apenas), '') = '' or i.tipo_doc = upper(btrim(listar_apenas)))
       and (coalesce(excetuar_mnt, 'N') <> 'S' or i.tipo_doc <> 'E'
            or not exists (select 1 from dbo.nota_despacho n join dbo.servico s on s.id_servico = n.ext_id_servico
                            where n.cod_grupoempresa = i.cod_grupoempresa_doc and i.num_doc ~ '^[0-9]{1,9}$'
                              and n.numero_nd = i.num_doc::integer and s.tp_servico in ('MNT', 'FAT', 'MAL')))
  )
  select g.cod_grp_emp_origem, g.numero_seq, g.status,
         (case g.status when 'X' then 'PENDENTE' when 'U' then 'URGENTE' when 'S' then 'SUSPENSA'
                        when 'E' then 'REALIZADA' end)::varchar(10),
         g.emissao, g.usuario, g.tipo_doc, g.cod_grupoempresa_doc, g.num_doc, g.sigla_origem, g.sigla_destino,
         g.codigo_ocorr, g.texto::varchar, g.setor::varchar, g.cnpj, g.nome, g.rem_dest, g.destinatario, g.dh_baixa
    from registros g
   where coalesce(apenas_ultima_ocorrencia, 'N') <> 'S' or g.ordem = 1
   order by g.cod_grp_emp_origem, g.emissao, g.numero_seq;
end $$;

-- Parties of a dispatch note: the remittance context of a party lookup, the client's data for a
-- party (from the register, the client's outpost or the origin note of a return or redelivery),
-- the customer lists and the release of a recipient for editing.

-- Writes the context of the next party or place lookup of this session into the session table
-- statuscarga_nd (created when missing, else emptied): the remittance kind, the party or place
-- looked up ("R" sender, "D" recipient, "C" pick-up place, "E" delivery place) and the origin
-- note, 0 and 0 when the note has none.
create function dbo.registra_status_carga_nd(status_carga varchar(1), tp_pessoa varchar(1),
                                             cod_grupoempresa_nd_orig integer, numero_nd_orig integer)
returns void
language plpgsql as $$
begin
  if tp_pessoa is null or tp_pessoa not in ('R', 'D', 'C', 'E') then
    raise exception 'Tipo de pessoa inválido: %', coalesce(tp_pessoa, '(nulo)');
  end if;
  create temp table if not exists statuscarga_nd (status_carga char(1), tp_pessoa char(1),
                                                  cod_grupoempresa_nd_orig integer, numero_nd_orig integer);
  delete from pg_temp.statuscarga_nd;
  insert into pg_temp.statuscarga_nd
  values (registra_status_carga_nd.status_carga, registra_status_carga_nd.tp_pessoa,
          case when registra_status_carga_nd.numero_nd_orig is null then 0
               else coalesce(registra_status_carga_nd.cod_grupoempresa_nd_orig, 0) end,
          coalesce(registra_status_carga_nd.numero_nd_orig, 0));
end
$$;

-- The client's data for a party of a dispatch note. `retorna` is 'NÃO' for a tax id that is not
-- a registered client (every other column null), 'SIM' otherwise. The address comes from:
--   1. the origin note of a return ('D') or redelivery ('R') named by the session's last
--      lookup context (registra_status_carga_nd), when the tax id is the party that note had in
--      the same place: a return's sender is the origin's recipient and its recipient the
--      origin's sender, a redelivery keeps the roles;
--   2. else the client's outpost `id_pab`, when it is one of the client's;
--   3. else the client's own address.
-- The client's settings (sender-tariff mark, recalculation, note text, outposts) always come
-- from the register.
create function dbo.stored_fk_cliente_comp(cnpj_cpf varchar(14), id_pab integer default null,
  out retorna varchar(3), out retnome varchar(100), out retendlog varchar(10), out retendereco varchar(40),
  out retendnr varchar(6), out retendcompl varchar(20), out retbairro varchar(20), out retcidade varchar(50),
  out retestado varchar(2), out retcep varchar(8), out retinsc_estadual varchar(18),
  out retlocalizacao varchar(1), out rettelefone1 varchar(20), out rettelefone2 varchar(20),
  out rettelefone3 varchar(20), out rettarifa_remetente varchar(1), out ret_recalc_nd_confrete boolean,
  out ret_observacao_nd varchar(30), out ret_pab_ativo boolean, out ret_pab_por_nf boolean)
language plpgsql as $$
declare
  documento varchar(14) := btrim(stored_fk_cliente_comp.cnpj_cpf);
  cli dbo.cliente%rowtype;
  ctx_status varchar(1);
  ctx_pessoa varchar(1);
  ctx_grupo integer;
  ctx_nd integer;
  origem record;
  posto record;
  papel varchar(1);
begin
  retorna := 'NÃO';
  select * into cli from dbo.cliente c where c.codigo_cnpj_cpf = documento;
  if not found then
    return;
  end if;
  retorna := 'SIM';
  retnome := cli.nome;
  retendlog := cli.endereco_log; retendereco := cli.endereco; retendnr := cli.endereco_nr;
  retendcompl := cli.endereco_compl; retbairro := cli.bairro; retcep := cli.cep;
  select d.descricao, d.sig_estado into retcidade, retestado from dbo.cidade d where d.codigo = cli.cod_cidade;
  retinsc_estadual := cli.insc_est;
  retlocalizacao := cli.localizacao;
  rettelefone1 := cli.fone1; rettelefone2 := cli.fone2; rettelefone3 := cli.fone3;
  rettarifa_remetente := cli.tarifa_remetente;
  ret_recalc_nd_confrete := cli.recalc_nd_confrete;
  ret_observacao_nd := cli.observacao_nd;
  ret_pab_ativo := cli.pab_ativo;
  ret_pab_por_nf := cli.pab_por_nf;

  if to_regclass('pg_temp.statuscarga_nd') is not null then
    select s.status_carga, s.tp_pessoa, s.cod_grupoempresa_nd_orig, s.numero_nd_orig
      into ctx_status, ctx_pessoa, ctx_grupo, ctx_nd
      from pg_temp.statuscarga_nd s limit 1;
    if ctx_status in ('D', 'R') and ctx_pessoa in ('R', 'D') and ctx_nd <> 0 then
      -- The role the party had on the origin note.
      papel := case when ctx_status = 'R' then ctx_pessoa
                    when ctx_pessoa = 'R' then 'D' else 'R' end;
      select case when papel = 'R' then n.rem_cod_cnpj_cpf else n.dest_cod_cnpj_cpf end as cnpj,
             case when papel = 'R' then n.rem_nome else n.dest_nome end as nome,
             case when papel = 'R' then n.rem_endereco_log else n.dest_endereco_log end as endlog,
             case when papel = 'R' then n.rem_endereco else n.dest_endereco end as endereco,
             case when papel = 'R' then n.rem_endereco_nr else n.dest_endereco_nr end as endnr,
             case when papel = 'R' then n.rem_endereco_compl else n.dest_endereco_compl end as endcompl,
             case when papel = 'R' then n.rem_bairro else n.dest_bairro end as bairro,
             case when papel = 'R' then n.rem_cidade else n.dest_cidade end as cidade,
             case when papel = 'R' then n.rem_estado else n.dest_estado end as estado,
             case when papel = 'R' then n.rem_cep else n.dest_cep end as cep,
             case when papel = 'R' then n.rem_insest else n.dest_insest end as insest,
             case when papel = 'R' then n.rem_localizacao else n.dest_localizacao end as localizacao,
             case when papel = 'R' then n.rem_fone else n.dest_fone end as fone
        into origem
        from dbo.nota_despacho n
       where n.cod_grupoempresa = ctx_grupo and n.numero_nd = ctx_nd;
      if found and origem.cnpj = documento then
        retnome := origem.nome;
        retendlog := origem.endlog; retendereco := origem.endereco; retendnr := origem.endnr;
        retendcompl := origem.endcompl; retbairro := origem.bairro; retcidade := origem.cidade;
        retestado := origem.estado; retcep := origem.cep;
        retinsc_estadual := coalesce(origem.insest, retinsc_estadual);
        retlocalizacao := coalesce(origem.localizacao, retlocalizacao);
        rettelefone1 := coalesce(origem.fone, rettelefone1);
        return;
      end if;
    end if;
  end if;

  -- A record without a row leaves the client's own address.
  if stored_fk_cliente_comp.id_pab is not null then
    select p.endereco_log, p.endereco, p.endereco_nr, p.endereco_compl, p.bairro, d.descricao, d.sig_estado,
           p.cep, p.fone1
      into posto
      from dbo.cliente_pab p
      left join dbo.cidade d on d.codigo = p.cod_cidade
     where p.id_seq = stored_fk_cliente_comp.id_pab and p.cod_cnpj_cpf = documento;
    if found then
      retendlog := posto.endereco_log; retendereco := posto.endereco; retendnr := posto.endereco_nr;
      retendcompl := posto.endereco_compl; retbairro := posto.bairro; retcidade := posto.descricao;
      retestado := posto.sig_estado; retcep := posto.cep;
      rettelefone1 := coalesce(posto.fone1, rettelefone1);
    end if;
  end if;
end
$$;

-- Whether the tax id's CNPJ root stands on the customer list.
create function dbo.isclientelista(lista varchar(20), cnpj_cpf varchar(14)) returns boolean
language sql stable as $$
  select length(btrim(cnpj_cpf)) >= 8
     and exists (select 1 from dbo.cliente_lista_raiz l
                  where l.lista = isclientelista.lista and l.raiz = upper(left(btrim(isclientelista.cnpj_cpf), 8)))
$$;

-- Releases the recipient of a saved dispatch note for editing: records who released which
-- recipient of which note. The note's own row is not touched; the screen clears the recipient
-- and the save writes the new one. False when there is no such note.
create function dbo.stored_nota_despacho_liberar_edicao_dados_cliente(grp integer, nd integer, cnpj varchar(14),
                                                                      usuario varchar(10))
returns boolean
language plpgsql as $$
begin
  if not exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd) then
    return false;
  end if;
  insert into dbo.nota_despacho_liberacao_cliente (cod_grupoempresa, numero_nd, cod_cnpj_cpf, usuario)
  values (grp, nd, nullif(btrim(cnpj), ''), dbo.usuario_carimbo(usuario));
  return true;
end
$$;

-- The issuer ("E") or the recipient ("D") of the NF-e of a stored dispatch note: the first NF row
-- (in the note's order) whose access key names an electronic NF received with that party. An
-- empty access key (and nulls) when the note has none.
create function dbo.participante_nfe_nd(cod_grupoempresa integer, numero_nd integer, tipo varchar(1),
  out ret_chaveacesso varchar(44), out retcnpj varchar(14), out retie varchar(18), out retnome varchar(100),
  out retendlog varchar(10), out retendereco varchar(40), out retendnr varchar(6), out retendcompl varchar(10),
  out retbairro varchar(20), out retcidade varchar(50), out retestado varchar(2), out retcep varchar(8),
  out retfone varchar(20))
language plpgsql stable as $$
begin
  select p.cd_danfe, p.cnpj, p.ie, p.nome, p.endlog, p.endereco, p.endnr, p.endcompl, p.bairro, p.cidade,
         p.estado, p.cep, p.fone
    into ret_chaveacesso, retcnpj, retie, retnome, retendlog, retendereco, retendnr, retendcompl, retbairro,
         retcidade, retestado, retcep, retfone
    from dbo.nota_despacho_notafiscal n
    join nfe.tbdimportanfe_participante p on p.cd_danfe = btrim(n.cd_danfe) and p.tipo = participante_nfe_nd.tipo
   where n.cod_grupoempresa = participante_nfe_nd.cod_grupoempresa
     and n.numero_nd = participante_nfe_nd.numero_nd
   order by n.sequencia_notafiscal
   limit 1;
  ret_chaveacesso := coalesce(ret_chaveacesso, '');
end;
$$;

-- The issuer of the note's NF-e (dbo.participante_nfe_nd).
create function dbo.getemitentenfe(cod_grupoempresa integer, numero_nd integer,
  out ret_chaveacesso varchar(44), out retcnpj varchar(14), out retie varchar(18), out retnome varchar(100),
  out retendlog varchar(10), out retendereco varchar(40), out retendnr varchar(6), out retendcompl varchar(10),
  out retbairro varchar(20), out retcidade varchar(50), out retestado varchar(2), out retcep varchar(8),
  out retfone varchar(20))
language sql stable as $$
  select * from dbo.participante_nfe_nd($1, $2, 'E')
$$;

-- The recipient of the note's NF-e (dbo.participante_nfe_nd).
create function dbo.getdestinatarionfe(cod_grupoempresa integer, numero_nd integer,
  out ret_chaveacesso varchar(44), out retcnpj varchar(14), out retie varchar(18), out retnome varchar(100),
  out retendlog varchar(10), out retendereco varchar(40), out retendnr varchar(6), out retendcompl varchar(10),
  out retbairro varchar(20), out retcidade varchar(50), out retestado varchar(2), out retcep varchar(8),
  out retfone varchar(20))
language sql stable as $$
  select * from dbo.participante_nfe_nd($1, $2, 'D')
$$;

-- Other emergency pick-up orders for the same recipient and the same destination airport (of the
-- order itself or of one of its destinations), still open and without a dispatch note, besides
-- the order this note is linked to: a notice naming them (empty when none), so that the clerk
-- does not leave an urgent load for the same place behind. Whoever sends them; `cnpj_remetente`
-- is kept for the callers that pass it. PL/pgSQL: the pick-up tables are made by a later area of
-- the build.
create function dbo.stored_verifica_coleta_emergencial_sig_destino_igual_sem_nd_emi(
  cnpj_destinatario varchar(14), cod_grupoempresa_coleta integer, numero_coleta integer,
  sig_destino_nd varchar(3), cnpj_remetente varchar(14), inout ret_msg varchar(255) default '')
language plpgsql stable as $$
declare
  lista varchar;
  destino varchar := upper(btrim(sig_destino_nd));
begin
  select string_agg(c.cod_grupoempresa || '-' || c.numero_coleta, ', ' order by c.cod_grupoempresa, c.numero_coleta)
    into lista
    from dbo.coleta c
   where btrim(c.cod_cnpj_cpf_destinatario) = btrim(cnpj_destinatario)
     and c.emergencia <> 'N' and c.status in ('L', 'X')
     and not (c.cod_grupoempresa = stored_verifica_coleta_emergencial_sig_destino_igual_sem_nd_emi.cod_grupoempresa_coleta
              and c.numero_coleta = stored_verifica_coleta_emergencial_sig_destino_igual_sem_nd_emi.numero_coleta)
     and (upper(c.sig_dest_aerea) = destino
          or exists (select 1 from dbo.coletadestino d
                      where d.cod_grupoempresa = c.cod_grupoempresa and d.numero_coleta = c.numero_coleta
                        and upper(d.sig_dest_aerea) = destino))
     and not exists (select 1 from dbo.nota_despacho n
                      where n.cod_grupoempresa_coleta = c.cod_grupoempresa and n.cod_coleta = c.numero_coleta);
  ret_msg := case when lista is null then ''
                  else left('Coletas emergenciais para o mesmo destinatário e destino sem ND emitida: ' || lista, 255) end;
end;
$$;

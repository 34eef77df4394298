-- The two tables of the host database that luxsetup writes, as an SQLite file stands in for
-- them: the demo's sample database and the registration tests are built from this file.
CREATE TABLE configs (nome TEXT, valor TEXT);

CREATE TABLE equipamentos_modelos (
  id INTEGER PRIMARY KEY, marca TEXT, modelo TEXT,
  prg_configuracao TEXT, prg_env_dados TEXT, prg_rec_dados TEXT, prg_nome_janela_rec_dados TEXT,
  buscar_diretorio_sistema INTEGER, rec_nome_arquivo TEXT,
  rec_cracha_ini INTEGER, rec_cracha_tam INTEGER, rec_data_ini INTEGER, rec_data_tam INTEGER,
  rec_hora_ini INTEGER, rec_hora_tam INTEGER, rec_equip_ini INTEGER, rec_equip_tam INTEGER,
  rec_sentido_ini INTEGER, rec_sentido_tam INTEGER, rec_funcao_ini INTEGER, rec_funcao_tam INTEGER,
  formato_data TEXT);
